#pragma once
// What a reader needs to choose the tolerance: how many events found a partner within it, and
// how far apart in time the paired events lie.

#include <cstdint>
#include <optional>
#include <vector>

namespace varnik {

// The p-quantile (0 <= p <= 1) of values by linear interpolation between order statistics:
// with the values sorted x[0] <= ... <= x[n-1] and h = (n - 1) p, it is
// x[floor h] + (h - floor h) (x[floor h + 1] - x[floor h]). The median is p = 0.5. Nothing
// for no values. values is reordered.
std::optional<double> Quantile(std::vector<double>& values, double p);

struct TOnsetFigures {
    std::int64_t Events = 0;       // both observers' events
    std::int64_t PairedEvents = 0; // events in a paired column (two per pair)
    // PairedEvents / Events; 0 when there are no events.
    double ProportionPaired = 0.0;
    // Absolute onset differences of the paired events, in seconds.
    std::optional<double> MedianDifference;
    std::optional<double> Percentile95Difference;
};

// Figures over the absolute onset differences (seconds) of every paired column and the
// number of events of both observers.
TOnsetFigures OnsetFiguresOf(std::vector<double> differences, std::int64_t events);

} // namespace varnik
