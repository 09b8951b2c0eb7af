#include "core/agreement/Bootstrap.h"

#include "core/agreement/Agreement.h"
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
    if (units.UnitBegin.empty())
        units.UnitBegin.push_back(0);
    for (const auto& [cell, count] : cells) {
        if (count == 0)
            continue;
        units.Cells.push_back(cell);
        units.Counts.push_back(static_cast<std::uint32_t>(count));
    }
    units.UnitBegin.push_back(static_cast<std::uint32_t>(units.Cells.size()));
}

// Each unit as the numbers the fit reads: the row totals of codes 0..k, the column totals
// and the off-diagonal sum, 2 (k + 1) + 1 figures. Summing them sums the units' matrices as
// far as the kappa can tell, at a fraction of the cost. Stored figure by figure (all units'
// row total of code 0, then of code 1, ...), so a replicate's weighted sum runs down
// contiguous memory.
class TMarginColumns {
public:
    TMarginColumns(const TBootstrapUnits& units, int k)
        : k_(k), units_(units.Size()), width_(static_cast<std::size_t>(2 * (k + 1) + 1)) {
        std::vector<std::uint64_t> sums(units_ * width_, 0);
        for (std::size_t u = 0; u < units_; ++u) {
            for (std::uint32_t c = units.UnitBegin[u]; c < units.UnitBegin[u + 1]; ++c) {
                const std::size_t a = units.Cells[c] / units.CellsPerRow;
                const std::size_t b = units.Cells[c] % units.CellsPerRow;
                if (a > static_cast<std::size_t>(k) || b > static_cast<std::size_t>(k))
                    throw RangeError();
                const std::uint64_t count = units.Counts[c];
                sums[a * units_ + u] += count;
                sums[(static_cast<std::size_t>(k) + 1 + b) * units_ + u] += count;
                if (a != b)
                    sums[(width_ - 1) * units_ + u] += count;
            }
        }
        // 32 bits per figure halve the memory the sums run through; a unit with more than
        // 4,294,967,295 tallies in one margin is out of range.
        values_.resize(sums.size());
        for (std::size_t i = 0; i < sums.size(); ++i) {
            if (sums[i] > UINT32_MAX)
                throw RangeError();
            values_[i] = static_cast<std::uint32_t>(sums[i]);
        }
    }

    // Every figure summed over the units, each unit weighted by how often it was drawn.
    TObservedMargins WeightedMargins(const std::vector<std::uint32_t>& weights) const {
        TObservedMargins margins(k_);
        for (std::size_t j = 0; j < width_; ++j) {
            const std::uint32_t* figure = values_.data() + j * units_;
            std::uint64_t sum = 0;
            for (std::size_t u = 0; u < units_; ++u)
                sum += std::uint64_t{weights[u]} * figure[u];
            const double total = static_cast<double>(sum);
            if (j <= static_cast<std::size_t>(k_))
                margins.Rows[j] = total;
            else if (j + 1 < width_)
                margins.Columns[j - static_cast<std::size_t>(k_) - 1] = total;
            else
                margins.OffDiagonal = total;
        }
        return margins;
    }

private:
    int k_;
    std::size_t units_;
    std::size_t width_;
    std::vector<std::uint32_t> values_;
};

} // namespace

double SortedPercentile(const std::vector<double>& sorted, double p) {
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const std::size_t low = static_cast<std::size_t>(std::floor(h));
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
    for (std::size_t u = 0; u < run.Units.size(); ++u) {
        for (const TAgreementCell& cell : run.CellsOf(run.Units[u])) {
            const auto at =
                static_cast<std::uint32_t>(cell.First * units.CellsPerRow + cell.Second);
            if (cells[at] == 0)
                touched.push_back(at);
            cells[at] += static_cast<std::uint64_t>(cell.Count);
        }
        const bool last =
            u + 1 == run.Units.size() || run.Units[u + 1].Session != run.Units[u].Session;
        if (last) {
            std::sort(touched.begin(), touched.end());
            for (const std::uint32_t at : touched) {
                units.Cells.push_back(at);
                units.Counts.push_back(static_cast<std::uint32_t>(cells[at]));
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
    if (units.Size() < 2) {
        interval.Reason = FewerThanTwoUnits;
        return interval;
    }
    if (interval.Replicates == 0) {
        interval.Reason = NoReplicates;
        return interval;
    }

    const TMarginColumns margins(units, k);
    const std::uint32_t n = static_cast<std::uint32_t>(units.Size());
    TUnitDraw draw(options.Seed);
    std::vector<std::uint32_t> weights(n);
    std::vector<double> kappas;
    kappas.reserve(static_cast<std::size_t>(interval.Replicates));
    for (int r = 0; r < interval.Replicates && !Cancelled(options.Cancel); ++r) {
        std::fill(weights.begin(), weights.end(), 0u);
        for (std::uint32_t i = 0; i < n; ++i)
            ++weights[draw.Below(n)];
        const TKappaFit fit = FitKappaToMargins(margins.WeightedMargins(weights), k);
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
    const double tail = (1.0 - options.Level) / 2.0;
    interval.Low = SortedPercentile(kappas, tail);
    interval.High = SortedPercentile(kappas, 1.0 - tail);
    interval.Defined = true;
    if (options.KeepReplicates)
        interval.Sorted = std::move(kappas);
}

} // namespace varnik
