#pragma once
// What the simulation programs (coverage, timed_coverage) share: the logit scale on which an
// observer's chances move from session to session, a proportion with its Monte-Carlo error,
// and their numeric options.

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace varnik::bench {

inline double Logistic(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

inline double Logit(double p) {
    return std::log(p / (1.0 - p));
}

// A share of hits among trials, and its standard error sqrt(p (1 - p) / trials).
struct TProportion {
    int Hits = 0;
    int Trials = 0;
    void Add(bool hit) {
        Hits += hit ? 1 : 0;
        ++Trials;
    }
    double Value() const { return Trials ? static_cast<double>(Hits) / Trials : NAN; }
    double Error() const {
        const double p = Value();
        return Trials ? std::sqrt(p * (1.0 - p) / Trials) : NAN;
    }
};

inline std::uint64_t OptionNumber(const char* text) {
    return std::strtoull(text, nullptr, 10);
}

} // namespace varnik::bench
