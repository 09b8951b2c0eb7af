#pragma once
// Large, realistic pairs of event files for the whole-job benchmark and for trying the
// program on big data. Observer 1's file is drawn at random; observer 2 coded the same
// sessions and segments but disagrees now and then: an event coded differently
// (substitution), missed (deletion) or seen in addition (insertion). Both files are laid
// out as people write them: labels, comments, "," words, parenthesised notes, segments on
// lines of their own, wrapped, or a whole session on one long line. The pair always passes
// the checks of the input road.

#include <cstdint>
#include <string>

namespace varnik::bench {

struct TPairShape {
    long Events = 1'000'000; // events in observer 1's file, at least 1
    int CodeCount = 12;      // K, 1..25
    int Sessions = 0;        // 0: one session per 5,000 events or so
    std::uint64_t Seed = 1;
    // Chances per event of observer 1 that observer 2 disagrees.
    double Substitution = 0.05;
    double Deletion = 0.03;
    double Insertion = 0.03;
};

struct TGeneratedPair {
    std::string First;  // observer 1's file, LF line ends
    std::string Second; // observer 2's file, CR LF line ends
    long FirstEvents = 0;
    long SecondEvents = 0;
    long Segments = 0; // per file
    int Sessions = 0;
};

// The same shape always gives the same pair. Throws std::invalid_argument for a shape outside
// the ranges above.
TGeneratedPair GenerateFilePair(const TPairShape& shape);

} // namespace varnik::bench
