/*
 * Estimates a confidence interval for kappa by resampling whole units (segments, sessions or given
 * matrices) with replacement. The Units functions pack each unit's counts as sparse cells,
 * TMarginRows condenses them to the totals the fit needs, and BootstrapKappa draws, sums and fits
 * once per replicate. The interval's ends are percentiles of the sorted replicate kappas. The
 * draws depend on the seed and on the order of the units, so reordering units can change the
 * interval.
 */
#include "Bootstrap.h"

#include "Agreement.h"
#include "Errors.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace varnik {
namespace {

// Cells are numbered row by row with this fixed width, whatever k is: cell 85 is row 85 / 26 = 3,
// column 85 % 26 = 7.
constexpr int CellsPerRow = MaxCodes + 1;

// Appends one unit from a sparse map of cells to counts.
void AppendUnit(TBootstrapUnits& units, const std::map<std::uint16_t, std::uint64_t>& cells) {
    // UnitBegin holds one more entry than there are units, so unit u spans UnitBegin[u] up to
    // UnitBegin[u + 1]. A unit without counts repeats the last boundary and still counts as a
    // unit.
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

// Each unit as the numbers the fit reads, packed in a row of width 2 (k + 1) + 1: the row
// totals of codes 0..k, the column totals, the off-diagonal sum. Summing such rows sums the
// units' matrices as far as the kappa can tell, at a fraction of the cost.
class TMarginRows {
public:
    TMarginRows(const TBootstrapUnits& units, int k)
        : k_(k), width_(static_cast<std::size_t>(2 * (k + 1) + 1)),
          values_(units.Size() * width_, 0) {
        for (std::size_t u = 0; u < units.Size(); ++u) {
            std::uint64_t* row = values_.data() + u * width_;
            for (std::uint32_t c = units.UnitBegin[u]; c < units.UnitBegin[u + 1]; ++c) {
                const int a = units.Cells[c] / CellsPerRow;
                const int b = units.Cells[c] % CellsPerRow;
                // A code above k would land in another total's slot or past the row, so it stops
                // the run.
                if (a > k || b > k)
                    throw RangeError();
                const std::uint64_t count = units.Counts[c];
                // With k = 2 the row has 7 slots: a count of 4 in cell (1, 2) adds 4 to slots 1, 5
                // and 6.
                row[a] += count;
                row[static_cast<std::size_t>(k + 1 + b)] += count;
                if (a != b)
                    row[width_ - 1] += count;
            }
        }
    }

    std::size_t Width() const { return width_; }

    // The sum of every unit's row times its weight (how often it was drawn).
    void WeightedSum(const std::vector<std::uint32_t>& weights,
                     std::vector<std::uint64_t>& sum) const {
        // Weights must follow the order of the units, and sum must already have Width() slots.
        // Weights 2, 0, 1 add the first row twice and the third once; the row pointer moves on
        // even past a zero weight.
        std::fill(sum.begin(), sum.end(), 0);
        const std::uint64_t* row = values_.data();
        for (const std::uint32_t weight : weights) {
            if (weight != 0) {
                for (std::size_t j = 0; j < width_; ++j)
                    sum[j] += weight * row[j];
            }
            row += width_;
        }
    }

    TObservedMargins Margins(const std::vector<std::uint64_t>& sum) const {
        TObservedMargins margins;
        for (int a = 0; a <= k_; ++a) {
            margins.Rows[a] = static_cast<double>(sum[static_cast<std::size_t>(a)]);
            margins.Columns[a] = static_cast<double>(sum[static_cast<std::size_t>(k_ + 1 + a)]);
        }
        margins.OffDiagonal = static_cast<double>(sum[width_ - 1]);
        return margins;
    }

private:
    int k_;
    std::size_t width_;
    std::vector<std::uint64_t> values_;
};

} // namespace

// Interpolates linearly between neighbours: for 10, 20, 30, 40, 50 and p = 0.1, h is 0.4 and the
// result 14. The list must not be empty, since size() - 1 would wrap around; a single value is
// returned for any p from 0 to 1.
double SortedPercentile(const std::vector<double>& sorted, double p) {
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const std::size_t low = static_cast<std::size_t>(std::floor(h));
    if (low + 1 >= sorted.size())
        return sorted.back();
    return sorted[low] + (h - static_cast<double>(low)) * (sorted[low + 1] - sorted[low]);
}

// One 64-bit engine output serves two calls, the high half first and the low half next.
std::uint32_t TUnitDraw::NextWord() {
    if (hasSpare_) {
        hasSpare_ = false;
        return spare_;
    }
    const std::uint64_t output = engine_();
    spare_ = static_cast<std::uint32_t>(output);
    hasSpare_ = true;
    return static_cast<std::uint32_t>(output >> 32);
}

// Scales a 32-bit word to 0..n-1 by taking the high half of word * n: with n = 3, word 2^31 gives
// 1.5 * 2^32, hence index 1. The remainder is computed only when the low half is below n, because
// the threshold is always smaller than n.
std::uint32_t TUnitDraw::Below(std::uint32_t n) {
    std::uint64_t product = std::uint64_t{NextWord()} * n;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < n) {
        // Words whose low part falls below 2^32 mod n would make small indexes likelier.
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            product = std::uint64_t{NextWord()} * n;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

// Each segment's tallies already hold a cell at most once when they come from RunAlignment, so
// they are copied without merging.
TBootstrapUnits UnitsBySegment(const TRunResult& run) {
    TBootstrapUnits units;
    units.UnitBegin.push_back(0);
    for (const TSegmentResult& segment : run.Segments) {
        for (const TTallyCell& cell : run.TalliesOf(segment)) {
            units.Cells.push_back(cell.Cell);
            units.Counts.push_back(cell.Count);
        }
        units.UnitBegin.push_back(static_cast<std::uint32_t>(units.Cells.size()));
    }
    return units;
}

TBootstrapUnits UnitsBySession(const TRunResult& run) {
    TBootstrapUnits units;
    units.UnitBegin.push_back(0);
    std::map<std::uint16_t, std::uint64_t> cells;
    for (std::size_t s = 0; s < run.Segments.size(); ++s) {
        for (const TTallyCell& cell : run.TalliesOf(run.Segments[s]))
            cells[cell.Cell] += cell.Count;
        // A unit closes where the session number changes, so segments of one session must be
        // adjacent: sessions 1, 1, 2 give two units. The size test comes first to keep s + 1
        // inside the vector.
        const bool last =
            s + 1 == run.Segments.size() || run.Segments[s + 1].Session != run.Segments[s].Session;
        if (last) {
            AppendUnit(units, cells);
            cells.clear();
        }
    }
    return units;
}

TBootstrapUnits UnitsFromMatrices(const std::vector<TCountMatrix>& matrices, int k) {
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    TBootstrapUnits units;
    units.UnitBegin.push_back(0);
    for (const TCountMatrix& matrix : matrices) {
        std::map<std::uint16_t, std::uint64_t> cells;
        for (int a = 0; a <= k; ++a) {
            for (int b = 0; b <= k; ++b) {
                // Tallies are counts; a wrapped (negative) one is read as its unsigned value.
                cells[static_cast<std::uint16_t>(a * CellsPerRow + b)] =
                    static_cast<std::uint32_t>(matrix[a][b]);
            }
        }
        AppendUnit(units, cells);
    }
    return units;
}

TKappaInterval BootstrapKappa(const TBootstrapUnits& units, int k,
                              const TBootstrapOptions& options) {
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    TKappaInterval interval;
    interval.Level = options.Level;
    interval.Seed = options.Seed;
    interval.Replicates = std::max(0, options.Replicates);
    // Resampling a single unit would repeat the same matrix every time, so there would be no
    // spread to measure.
    if (units.Size() < 2) {
        interval.Reason = FewerThanTwoUnits;
        return interval;
    }
    if (interval.Replicates == 0) {
        interval.Reason = NoReplicates;
        return interval;
    }

    const TMarginRows rows(units, k);
    const std::uint32_t n = static_cast<std::uint32_t>(units.Size());
    TUnitDraw draw(options.Seed);
    std::vector<std::uint32_t> weights(n);
    std::vector<std::uint64_t> sum(rows.Width());
    std::vector<double> kappas;
    kappas.reserve(static_cast<std::size_t>(interval.Replicates));
    for (int r = 0; r < interval.Replicates; ++r) {
        // Each replicate draws n units anew, so its weights start at zero and add up to n.
        std::fill(weights.begin(), weights.end(), 0u);
        for (std::uint32_t i = 0; i < n; ++i)
            ++weights[draw.Below(n)];
        rows.WeightedSum(weights, sum);
        const TKappaFit fit = FitKappaToMargins(rows.Margins(sum), k);
        // Replicates without a defined kappa are counted but left out of the percentiles, which
        // then rest on fewer values than Replicates.
        if (fit.Defined())
            kappas.push_back(fit.Kappa());
        else
            ++interval.Undefined;
    }
    if (kappas.empty()) {
        interval.Reason = EveryReplicateUndefined;
        return interval;
    }
    std::sort(kappas.begin(), kappas.end());
    // Level 0.95 leaves 0.025 on each side; with 1000 kappas the lower end falls at position
    // 24.975, between sorted values 24 and 25 counted from 0.
    const double tail = (1.0 - options.Level) / 2.0;
    interval.Low = SortedPercentile(kappas, tail);
    interval.High = SortedPercentile(kappas, 1.0 - tail);
    interval.Defined = true;
    return interval;
}

} // namespace varnik
