/*
 * Estimates a percentile interval for kappa by resampling whole units. Segment pairs, sessions or
 * matrices are first packed into flat lists of cell numbers and counts, with UnitBegin marking the
 * bounds of each unit. BootstrapKappa then draws as many units as there are, with repeats, turns
 * the draws into weighted margins and fits kappa to them. TakePercentiles sorts the defined kappas
 * and reads off both ends. When an early check or a lack of defined kappas prevents an interval,
 * Reason says why.
 */
#include "core/agreement/Bootstrap.h"

#include "core/agreement/Agreement.h"
#include "core/agreement/MarginColumns.h"
#include "core/base/Errors.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

namespace varnik {
namespace {

// Appends one unit from a sparse map of cells to counts.
void AppendUnit(TBootstrapUnits& units, const std::map<std::uint32_t, std::uint64_t>& cells) {
    // UnitBegin holds one entry more than there are units, so that unit u spans UnitBegin[u] to
    // UnitBegin[u + 1].
    if (units.UnitBegin.empty())
        units.UnitBegin.push_back(0);
    for (const auto& [cell, count] : cells) {
        if (count == 0)
            continue;
        units.Cells.push_back(cell);
        units.Counts.push_back(static_cast<std::uint32_t>(count));
    }
    // Written even when every count was 0, so an empty unit still exists and can be drawn.
    units.UnitBegin.push_back(static_cast<std::uint32_t>(units.Cells.size()));
}

} // namespace

// Interpolates linearly between the two nearest values. For 0.2, 0.4, 0.6, 0.8 and p = 0.25, h is
// 0.75 and the result is 0.2 + 0.75 x 0.2 = 0.35. The input must be in ascending order and not
// empty, since size() - 1 is unsigned and would wrap.
double SortedPercentile(const std::vector<double>& sorted, double p) {
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const std::size_t low = static_cast<std::size_t>(std::floor(h));
    // Reached for p = 1 or a single value, where there is no upper neighbour to read.
    if (low + 1 >= sorted.size())
        return sorted.back();
    return sorted[low] + (h - static_cast<double>(low)) * (sorted[low + 1] - sorted[low]);
}

TBootstrapUnits UnitsBySegment(const TAgreementRun& run) {
    TBootstrapUnits units;
    units.CellsPerRow = run.CodeCount + 1;
    units.UnitBegin.push_back(0);
    for (const TAgreementUnit& unit : run.Units) {
        for (const TAgreementCell& cell : run.CellsOf(unit)) {
            // A cell is numbered row by row: with 3 codes a row has 4 cells, and codes (2, 1)
            // become 2 x 4 + 1 = 9.
            units.Cells.push_back(
                static_cast<std::uint32_t>(cell.First * units.CellsPerRow + cell.Second));
            units.Counts.push_back(static_cast<std::uint32_t>(cell.Count));
        }
        units.UnitBegin.push_back(static_cast<std::uint32_t>(units.Cells.size()));
    }
    return units;
}

TBootstrapUnits UnitsBySession(const TAgreementRun& run) {
    TBootstrapUnits units;
    units.CellsPerRow = run.CodeCount + 1;
    units.UnitBegin.push_back(0);
    // A session's cells summed in a dense row, the cells it touched kept in order: a map per
    // session cost more than the rest of a team's bootstrap.
    std::vector<std::uint64_t> cells(static_cast<std::size_t>(units.CellsPerRow) *
                                         static_cast<std::size_t>(units.CellsPerRow),
                                     0);
    std::vector<std::uint32_t> touched;
    // Relies on a session's units standing next to each other; a session number that came back
    // later would start a second unit.
    for (std::size_t u = 0; u < run.Units.size(); ++u) {
        for (const TAgreementCell& cell : run.CellsOf(run.Units[u])) {
            const auto at =
                static_cast<std::uint32_t>(cell.First * units.CellsPerRow + cell.Second);
            // Tested before the addition: a sum still at 0 marks the first touch, which keeps a
            // cell from being listed again.
            if (cells[at] == 0)
                touched.push_back(at);
            cells[at] += static_cast<std::uint64_t>(cell.Count);
        }
        // The end of the list is tested first, so Units[u + 1] is not read past it.
        const bool last =
            u + 1 == run.Units.size() || run.Units[u + 1].Session != run.Units[u].Session;
        if (last) {
            std::sort(touched.begin(), touched.end());
            for (const std::uint32_t at : touched) {
                units.Cells.push_back(at);
                units.Counts.push_back(static_cast<std::uint32_t>(cells[at]));
                // Clearing just the touched cells leaves the whole row at 0 for the next session.
                cells[at] = 0;
            }
            units.UnitBegin.push_back(static_cast<std::uint32_t>(units.Cells.size()));
            touched.clear();
        }
    }
    return units;
}

TBootstrapUnits UnitsBySegment(const TRunResult& run) {
    return UnitsBySegment(AgreementRunOf(run));
}

TBootstrapUnits UnitsBySession(const TRunResult& run) {
    return UnitsBySession(AgreementRunOf(run));
}

TBootstrapUnits UnitsFromMatrices(const std::vector<TCountMatrix>& matrices, int k) {
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    TBootstrapUnits units;
    units.UnitBegin.push_back(0);
    for (const TCountMatrix& matrix : matrices) {
        std::map<std::uint32_t, std::uint64_t> cells;
        for (int a = 0; a <= k; ++a) {
            // Cells are numbered with the CellsPerRow the struct starts with, not with k + 1, so
            // the numbering does not change with k.
            for (int b = 0; b <= k; ++b) {
                // Tallies are counts; a wrapped (negative) one is read as its unsigned value.
                cells[static_cast<std::uint32_t>(a * units.CellsPerRow + b)] =
                    static_cast<std::uint32_t>(matrix[a][b]);
            }
        }
        AppendUnit(units, cells);
    }
    return units;
}

TKappaInterval BootstrapKappa(const TBootstrapUnits& units, int k,
                              const TBootstrapOptions& options) {
    if (k < 0 || k >= units.CellsPerRow)
        throw RangeError();
    TKappaInterval interval;
    interval.Level = options.Level;
    interval.Seed = options.Seed;
    interval.Replicates = std::max(0, options.Replicates);
    interval.Units = units.Size();
    // With a single unit every draw would repeat the same data, and the interval would have no
    // width.
    if (units.Size() < 2) {
        interval.Reason = FewerThanTwoUnits;
        return interval;
    }
    if (interval.Replicates == 0) {
        interval.Reason = NoReplicates;
        return interval;
    }

    // Built once, ahead of the loop, because the units stay the same and only their weights change
    // between replicates.
    const TMarginColumns margins(units, k);
    const std::uint32_t n = static_cast<std::uint32_t>(units.Size());
    TUnitDraw draw(options.Seed);
    std::vector<std::uint32_t> weights(n);
    std::vector<double> kappas;
    kappas.reserve(static_cast<std::size_t>(interval.Replicates));
    // Cancelling takes effect between replicates; the percentiles are then taken from the kappas
    // gathered so far.
    for (int r = 0; r < interval.Replicates && !Cancelled(options.Cancel); ++r) {
        // The weights say how often each unit was drawn and add up to n. Drawing units 0, 2, 2 out
        // of three gives 1, 0, 2.
        std::fill(weights.begin(), weights.end(), 0u);
        for (std::uint32_t i = 0; i < n; ++i)
            ++weights[draw.Below(n)];
        const TKappaFit fit = FitKappaToMargins(margins.WeightedMargins(weights), k);
        // A 0/0 replicate has no place in the sorted order, so it is counted apart and the
        // percentiles rest on the defined ones.
        if (fit.Defined())
            kappas.push_back(fit.Kappa());
        else
            ++interval.Undefined;
    }
    TakePercentiles(std::move(kappas), options, interval);
    return interval;
}

void TakePercentiles(std::vector<double> kappas, const TBootstrapOptions& options,
                     TKappaInterval& interval) {
    if (kappas.empty()) {
        interval.Reason = EveryReplicateUndefined;
        return;
    }
    std::sort(kappas.begin(), kappas.end());
    // What lies outside the level is split evenly. Level 0.95 leaves 0.025 at each end; with 1000
    // kappas the low end has h = 24.975, between the 25th and 26th values.
    const double tail = (1.0 - options.Level) / 2.0;
    interval.Low = SortedPercentile(kappas, tail);
    interval.High = SortedPercentile(kappas, 1.0 - tail);
    interval.Defined = true;
    // Moves the vector away, so it has to follow both percentile reads.
    if (options.KeepReplicates)
        interval.Sorted = std::move(kappas);
}

} // namespace varnik
