#pragma once
// What the study's screen reads of a pair's sorted bootstrap kappas: only the few at each end.
// The screen's Bonferroni-adjusted tails are never wider than the pair's own interval's, so
// the order statistics that any number of screened pairs can ask for are known when the pair
// has run; a study of a million pairs keeps some hundred figures a pair instead of B.

#include <cstdint>
#include <vector>

namespace varnik {

struct TReplicateTails {
    std::uint32_t Count = 0; // the defined replicates there were
    std::vector<float> Low;  // the smallest, ascending
    std::vector<float> High; // the largest, ascending; empty when Low holds them all

    bool Empty() const { return Count == 0; }
};

// The ends of sorted (ascending) that a type-7 quantile at p <= (1 - level) / 2 or
// p >= 1 - (1 - level) / 2 reads.
TReplicateTails KeepTails(const std::vector<double>& sorted, double level);
TReplicateTails KeepTails(const std::vector<float>& sorted, double level);

// The p-quantile as SortedPercentile takes it of all the replicates, for p within the kept
// tails. Throws RangeError for a p whose order statistics were not kept, or no replicates.
double TailPercentile(const TReplicateTails& tails, double p);

} // namespace varnik
