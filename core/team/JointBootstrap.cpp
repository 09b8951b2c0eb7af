/*
 * Resamples the units of all pairs together, so that one set of weights yields one vector of
 * margins, an entry a pair in the order given. Both entry points reduce the pairs to columns
 * through FiguresOf, which also checks them, before the visitor is first called. The vector handed
 * to the visitor is overwritten for the next call, so a visitor copies what it wants to keep.
 */
#include "core/team/JointBootstrap.h"

#include "core/agreement/MarginColumns.h"
#include "core/base/Errors.h"

#include <algorithm>
#include <climits>

namespace varnik {
namespace {

// Every pair's units as the figures the fit reads, summed as BootstrapKappa sums them so that
// a pair's replicate margins are its own interval's, bit for bit.
std::vector<TMarginColumns> FiguresOf(const std::vector<TBootstrapUnits>& pairs, int k) {
    std::vector<TMarginColumns> figures;
    figures.reserve(pairs.size());
    for (const TBootstrapUnits& units : pairs) {
        // One weight is shared by unit u of every pair, so the counts must match the first pair's;
        // k must lie inside a cell row, so with 4 cells a row it may be 0 to 3.
        if (units.Size() != pairs.front().Size() || k < 0 || k >= units.CellsPerRow)
            throw RangeError();
        figures.emplace_back(units, k);
    }
    return figures;
}

} // namespace

int DrawJointReplicates(const std::vector<TBootstrapUnits>& pairs, int k,
                        const TBootstrapOptions& options, const TReplicateVisit& visit) {
    if (pairs.empty())
        return 0;
    const std::size_t n = pairs.front().Size();
    const std::vector<TMarginColumns> figures = FiguresOf(pairs, k);
    if (n == 0)
        return 0;
    const auto count = static_cast<std::uint32_t>(n);
    TUnitDraw draw(options.Seed);
    std::vector<std::uint32_t> weights(n);
    std::vector<TObservedMargins> margins(pairs.size());
    int drawn = 0;
    for (; drawn < options.Replicates && !Cancelled(options.Cancel); ++drawn) {
        std::fill(weights.begin(), weights.end(), 0u);
        // Draws n units with replacement, so the weights sum to n: of 3 units, the draws 2, 0, 2
        // give the weights 1, 0, 2.
        for (std::uint32_t i = 0; i < count; ++i)
            ++weights[draw.Below(count)];
        for (std::size_t p = 0; p < figures.size(); ++p)
            margins[p] = figures[p].WeightedMargins(weights);
        visit(margins);
    }
    return drawn;
}

void VisitUnitsLeftOut(const std::vector<TBootstrapUnits>& pairs, int k,
                       const TReplicateVisit& visit) {
    if (pairs.empty())
        return;
    const std::vector<TMarginColumns> figures = FiguresOf(pairs, k);
    const std::vector<std::uint32_t> every(pairs.front().Size(), 1u);
    std::vector<TObservedMargins> totals;
    for (const TMarginColumns& pair : figures)
        totals.push_back(pair.WeightedMargins(every));
    std::vector<TObservedMargins> margins(pairs.size());
    for (std::size_t u = 0; u < every.size(); ++u) {
        for (std::size_t p = 0; p < figures.size(); ++p)
            margins[p] = figures[p].Without(totals[p], u);
        visit(margins);
    }
}

} // namespace varnik
