#pragma once
// What the simulation programs (coverage, timed_coverage) share: the logit scale on which an
// observer's chances move from session to session, whether an interval covers, a proportion
// with its Monte-Carlo error, an interval kind's coverage and width, the band the CI's short
// run holds coverage to, and their numeric options.

#include "core/agreement/Bootstrap.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace varnik::bench {

// An observer's chance p in one session: moved by shift on the logit scale.
inline double ShiftedChance(double p, double shift) {
    const double logit = std::log(p / (1.0 - p)) + shift;
    return 1.0 / (1.0 + std::exp(-logit));
}

// Whether the interval holds the true kappa.
inline bool Covers(const TKappaInterval& interval, double truth) {
    return interval.Defined && interval.Low <= truth && truth <= interval.High;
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

// Whether a coverage lies within band Monte-Carlo errors of the nominal 0.95 (always, when
// band is 0): the error is the binomial one of the nominal level over the coverage's trials.
inline bool WithinBand(const TProportion& coverage, double band) {
    const double error = std::sqrt(0.95 * 0.05 / coverage.Trials);
    return band == 0.0 || std::fabs(coverage.Value() - 0.95) <= band * error;
}

// How often one kind of interval covered the truth, and its mean width (0 counted for an
// undefined interval).
struct TIntervalTally {
    TProportion Covered;
    double WidthSum = 0.0;
    void Add(const TKappaInterval& interval, double truth) {
        Covered.Add(Covers(interval, truth));
        WidthSum += interval.Defined ? interval.High - interval.Low : 0.0;
    }
    double MeanWidth() const { return WidthSum / Covered.Trials; }
};

// "0.949 (0.005)  0.136": coverage, its Monte-Carlo error and the mean width.
inline void PrintTally(const TIntervalTally& tally) {
    std::printf(" %6.3f (%.3f) %6.3f", tally.Covered.Value(), tally.Covered.Error(),
                tally.MeanWidth());
}

// A numeric option "--name N" and where it goes.
struct TNumberOption {
    std::string_view Name;
    std::uint64_t& Value;
};

// Reads the arguments as options of the list; false, after the usage line on standard
// error, for anything else.
inline bool ReadNumberOptions(int argc, char** argv, std::initializer_list<TNumberOption> options,
                              const char* usage) {
    for (int i = 1; i < argc; i += 2) {
        const TNumberOption* option = nullptr;
        for (const TNumberOption& known : options)
            if (i + 1 < argc && known.Name == argv[i])
                option = &known;
        if (option == nullptr) {
            std::fprintf(stderr, "Usage: %s\n", usage);
            return false;
        }
        option->Value = std::strtoull(argv[i + 1], nullptr, 10);
    }
    return true;
}

} // namespace varnik::bench
