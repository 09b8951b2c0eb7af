#pragma once
// What the simulations of event files (coverage, team_coverage) share: true sequences of
// codes, an observer's coding of one at its chances of error, and the lines of the event
// files they are written as. One random stream draws all of a study, in the order it is
// written, so that a seed gives the same study whatever program runs it.

#include "bench/Simulation.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace varnik::bench {

// An observer's chances per event of coding another code, missing the event and adding one
// after it.
struct TErrorChances {
    double Substitution = 0.10;
    double Deletion = 0.05;
    double Insertion = 0.05;
};

inline constexpr const char* EventCodeNames[] = {"Alpha",   "Bravo", "Charlie", "Delta", "Echo",
                                                 "Foxtrot", "Golf",  "Hotel",   "India", "Juliet"};

class TEventDraws {
public:
    explicit TEventDraws(std::uint64_t seed) : engine_(seed) {}

    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    double Normal() { return std::normal_distribution<double>(0.0, 1.0)(engine_); }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

    // A true sequence of minLength to maxLength events, its codes uniform over codes.
    std::vector<int> Sequence(int minLength, int maxLength, int codes) {
        std::vector<int> events(
            static_cast<std::size_t>(minLength + Below(maxLength - minLength + 1)));
        for (int& event : events)
            event = Below(codes);
        return events;
    }

    // The truth as an observer codes it, its chances moved by shift on the logit scale; at
    // most 99 events, at least one.
    std::vector<int> Observe(const std::vector<int>& truth, int codes, const TErrorChances& chances,
                             double shift) {
        const double substitution = ShiftedChance(chances.Substitution, shift);
        const double deletion = ShiftedChance(chances.Deletion, shift);
        const double insertion = ShiftedChance(chances.Insertion, shift);
        std::vector<int> seen;
        for (const int code : truth) {
            if (Uniform() >= deletion) {
                int coded = code;
                if (Uniform() < substitution) {
                    coded = Below(codes - 1);
                    coded += coded >= code ? 1 : 0;
                }
                seen.push_back(coded);
            }
            if (Uniform() < insertion && seen.size() < 99)
                seen.push_back(Below(codes));
        }
        if (seen.empty())
            seen.push_back(truth.front());
        return seen;
    }

private:
    std::mt19937_64 engine_;
};

// An event file's first line: its codes.
inline std::string EventFileHeader(int codes) {
    std::string header = "Event";
    for (int c = 0; c < codes; ++c)
        header += std::string(" ") + EventCodeNames[c];
    return header + " ;\n";
}

// One segment's line, ended by end (';', or '/' for a session's last).
inline std::string SegmentLine(const std::vector<int>& events, char end) {
    std::string line;
    for (const int code : events)
        line += std::string(EventCodeNames[code]) + " ";
    line += end;
    line += '\n';
    return line;
}

} // namespace varnik::bench
