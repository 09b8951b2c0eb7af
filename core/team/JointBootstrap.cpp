#include "core/team/JointBootstrap.h"

#include "core/base/Errors.h"

#include <algorithm>
#include <climits>

namespace varnik {
namespace {

// A pair's units as the figures the fit reads (rows 0..k, columns 0..k, the off-diagonal
// sum), figure by figure over the units, summed as BootstrapKappa sums them so that a
// pair's replicate margins are its own interval's, bit for bit.
class TPairFigures {
public:
    TPairFigures(const TBootstrapUnits& units, int k)
        : k_(k), units_(units.Size()), width_(static_cast<std::size_t>(2 * (k + 1) + 1)),
          values_(units_ * width_, 0) {
        if (k < 0 || k >= units.CellsPerRow)
            throw RangeError();
        const auto codes = static_cast<std::size_t>(k);
        for (std::size_t u = 0; u < units_; ++u) {
            for (std::uint32_t c = units.UnitBegin[u]; c < units.UnitBegin[u + 1]; ++c) {
                const std::size_t a = units.Cells[c] / units.CellsPerRow;
                const std::size_t b = units.Cells[c] % units.CellsPerRow;
                if (a > codes || b > codes)
                    throw RangeError();
                Add(a, u, units.Counts[c]);
                Add(codes + 1 + b, u, units.Counts[c]);
                if (a != b)
                    Add(width_ - 1, u, units.Counts[c]);
            }
        }
    }

    TObservedMargins Weighted(const std::vector<std::uint32_t>& weights) const {
        TObservedMargins margins(k_);
        const auto codes = static_cast<std::size_t>(k_);
        for (std::size_t j = 0; j < width_; ++j) {
            const std::uint32_t* figure = values_.data() + j * units_;
            std::uint64_t sum = 0;
            for (std::size_t u = 0; u < units_; ++u)
                sum += std::uint64_t{weights[u]} * figure[u];
            const double total = static_cast<double>(sum);
            if (j <= codes)
                margins.Rows[j] = total;
            else if (j + 1 < width_)
                margins.Columns[j - codes - 1] = total;
            else
                margins.OffDiagonal = total;
        }
        return margins;
    }

    // total, the margins over every unit, less unit's figures: whole counts, held exactly.
    TObservedMargins Without(TObservedMargins total, std::size_t unit) const {
        const auto codes = static_cast<std::size_t>(k_);
        for (std::size_t j = 0; j < width_; ++j) {
            const double value = values_[j * units_ + unit];
            if (j <= codes)
                total.Rows[j] -= value;
            else if (j + 1 < width_)
                total.Columns[j - codes - 1] -= value;
            else
                total.OffDiagonal -= value;
        }
        return total;
    }

private:
    void Add(std::size_t figure, std::size_t unit, std::uint32_t count) {
        std::uint32_t& value = values_[figure * units_ + unit];
        if (value > UINT32_MAX - count)
            throw RangeError();
        value += count;
    }

    int k_;
    std::size_t units_;
    std::size_t width_;
    std::vector<std::uint32_t> values_;
};

std::vector<TPairFigures> FiguresOf(const std::vector<TBootstrapUnits>& pairs, int k) {
    std::vector<TPairFigures> figures;
    figures.reserve(pairs.size());
    for (const TBootstrapUnits& units : pairs) {
        if (units.Size() != pairs.front().Size())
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
    const std::vector<TPairFigures> figures = FiguresOf(pairs, k);
    if (n == 0)
        return 0;
    const auto count = static_cast<std::uint32_t>(n);
    TUnitDraw draw(options.Seed);
    std::vector<std::uint32_t> weights(n);
    std::vector<TObservedMargins> margins(pairs.size());
    int drawn = 0;
    for (; drawn < options.Replicates && !Cancelled(options.Cancel); ++drawn) {
        std::fill(weights.begin(), weights.end(), 0u);
        for (std::uint32_t i = 0; i < count; ++i)
            ++weights[draw.Below(count)];
        for (std::size_t p = 0; p < figures.size(); ++p)
            margins[p] = figures[p].Weighted(weights);
        visit(margins);
    }
    return drawn;
}

void VisitUnitsLeftOut(const std::vector<TBootstrapUnits>& pairs, int k,
                       const TReplicateVisit& visit) {
    if (pairs.empty())
        return;
    const std::vector<TPairFigures> figures = FiguresOf(pairs, k);
    const std::vector<std::uint32_t> every(pairs.front().Size(), 1u);
    std::vector<TObservedMargins> totals;
    for (const TPairFigures& pair : figures)
        totals.push_back(pair.Weighted(every));
    std::vector<TObservedMargins> margins(pairs.size());
    for (std::size_t u = 0; u < every.size(); ++u) {
        for (std::size_t p = 0; p < figures.size(); ++p)
            margins[p] = figures[p].Without(totals[p], u);
        visit(margins);
    }
}

} // namespace varnik
