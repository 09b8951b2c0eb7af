/*
 * Reduces a list of onset differences to the share of events paired and two quantiles, each
 * quantile found by partial selection instead of a full sort.
 */
#include "core/run/TimedFigures.h"

#include <algorithm>
#include <cmath>

namespace varnik {

std::optional<double> Quantile(std::vector<double>& values, double p) {
    if (values.empty())
        return std::nullopt;
    // For 4 values and p = 0.95, h = 2.85: the result lies 0.85 of the way from the third smallest
    // value to the largest.
    const double h = static_cast<double>(values.size() - 1) * std::clamp(p, 0.0, 1.0);
    const double below = std::floor(h);
    const auto k = static_cast<std::ptrdiff_t>(below);
    // The k-th order statistic in place, then the least of those after it: the (k+1)-th.
    std::nth_element(values.begin(), values.begin() + k, values.end());
    const double low = values[static_cast<std::size_t>(k)];
    if (static_cast<std::size_t>(k) + 1 >= values.size())
        return low;
    const double high = *std::min_element(values.begin() + k + 1, values.end());
    return low + (h - below) * (high - low);
}

TOnsetFigures OnsetFiguresOf(std::vector<double> differences, std::int64_t events) {
    TOnsetFigures figures;
    figures.Events = events;
    figures.PairedEvents = 2 * static_cast<std::int64_t>(differences.size());
    if (events > 0)
        figures.ProportionPaired =
            static_cast<double>(figures.PairedEvents) / static_cast<double>(events);
    // This call reorders differences, which the next one tolerates because a quantile depends on
    // the values and not on their order.
    figures.MedianDifference = Quantile(differences, 0.5);
    figures.Percentile95Difference = Quantile(differences, 0.95);
    return figures;
}

} // namespace varnik
