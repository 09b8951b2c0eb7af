#pragma once
// A bootstrap's units as the numbers the fit reads, for replicates that weight the units: a
// pair's interval and a team's joint replicates sum them alike, so the same weights give the
// same margins bit for bit.

#include "core/agreement/Agreement.h"
#include "core/agreement/Bootstrap.h"
#include "core/base/Errors.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnik {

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

    // total, the margins over every unit, less unit's figures (the jackknife's margins): whole
    // counts, held exactly.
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
    int k_;
    std::size_t units_;
    std::size_t width_;
    std::vector<std::uint32_t> values_;
};

} // namespace varnik
