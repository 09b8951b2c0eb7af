/*
 * Cuts an ascending list of replicates down to its two ends and later reads quantiles from them as
 * if the list were whole. Positions are those of the full list throughout: At finds them in Low or
 * High, and throws for one in the gap between.
 */
#include "core/study/ReplicateTails.h"

#include "core/base/Errors.h"

#include <cmath>
#include <cstddef>

namespace varnik {
namespace {

// One order statistic more at each inner edge than the widest tail reads.
constexpr std::size_t Slack = 1;

template <class T> TReplicateTails TailsOf(const std::vector<T>& sorted, double level) {
    TReplicateTails tails;
    const std::size_t n = sorted.size();
    tails.Count = static_cast<std::uint32_t>(n);
    if (n == 0)
        return tails;
    const double widest = (1.0 - level) / 2.0;
    const double last = static_cast<double>(n - 1);
    // Type 7 reads floor(h) and floor(h) + 1 for h = (n - 1) p.
    const auto low = static_cast<std::size_t>(std::floor(last * widest)) + 2 + Slack;
    // With 1000 replicates at level 0.95, low is 24 + 3 = 27 and highFirst is 974, so high is 1000
    // - 973 = 27: 54 figures are kept.
    const auto highFirst = static_cast<std::size_t>(std::floor(last * (1.0 - widest)));
    const std::size_t high = n - (highFirst > Slack ? highFirst - Slack : 0);
    // Ends that meet or overlap would hold a figure twice, so Low takes the whole list: six
    // replicates at 0.95 give 3 + 3.
    if (low + high >= n) {
        tails.Low.assign(sorted.begin(), sorted.end());
        return tails;
    }
    tails.Low.assign(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(low));
    tails.High.assign(sorted.end() - static_cast<std::ptrdiff_t>(high), sorted.end());
    return tails;
}

double At(const TReplicateTails& tails, std::size_t i) {
    if (i < tails.Low.size())
        return tails.Low[i];
    const std::size_t highFirst = tails.Count - tails.High.size();
    if (i >= highFirst && i < tails.Count)
        return tails.High[i - highFirst];
    throw RangeError();
}

} // namespace

TReplicateTails KeepTails(const std::vector<double>& sorted, double level) {
    return TailsOf(sorted, level);
}

TReplicateTails KeepTails(const std::vector<float>& sorted, double level) {
    return TailsOf(sorted, level);
}

double TailPercentile(const TReplicateTails& tails, double p) {
    if (tails.Empty())
        throw RangeError();
    // SortedPercentile's arithmetic, on the kept order statistics.
    const double h = static_cast<double>(tails.Count - 1) * p;
    const std::size_t low = static_cast<std::size_t>(std::floor(h));
    // At p = 1 there is no next order statistic to interpolate towards, so the largest is the
    // answer.
    if (low + 1 >= tails.Count)
        return At(tails, tails.Count - 1);
    const double below = At(tails, low);
    return below + (h - static_cast<double>(low)) * (At(tails, low + 1) - below);
}

} // namespace varnik
