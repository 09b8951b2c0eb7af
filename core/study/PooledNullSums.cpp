/*
 * Adds up the pairs' null margins replicate by replicate under provisional code ids, and moves
 * them to the pooled code order on request. The first row that Add accepts fixes the replicate
 * count for the rest. A row that does not fit turns the sums off for good, and Margins then
 * returns nothing.
 */
#include "core/study/PooledNullSums.h"

#include <algorithm>

namespace varnik {

int TPooledNullSums::CodeId(const std::string& code) {
    const auto found = std::find(codes_.begin(), codes_.end(), code);
    if (found != codes_.end())
        return static_cast<int>(found - codes_.begin()) + 1;
    codes_.push_back(code);
    return static_cast<int>(codes_.size());
}

void TPooledNullSums::Add(const TStudyRow& row) {
    if (!usable_)
        return;
    const std::size_t codes = row.Codes.size() + 1;
    // One replicate is nil and the codes for the rows, the same for the columns, then one
    // off-diagonal figure: three codes make 4 + 4 + 1 = 9 floats.
    const std::size_t width = 2 * codes + 1;
    const std::size_t count = row.NullMargins.size() / width;
    // A size that is not a whole number of replicates cannot be split, and a differing count would
    // leave some replicates without this pair's share.
    if (row.NullMargins.empty() || row.NullMargins.size() % width != 0 ||
        (any_ && count != replicates_)) {
        usable_ = false;
        return;
    }
    std::vector<int> ids{0};
    for (const std::string& code : row.Codes)
        ids.push_back(CodeId(code));
    // More codes than a pooled matrix holds: the study has no pooled row to give a null.
    if (codes_.size() > static_cast<std::size_t>(MaxCodes)) {
        usable_ = false;
        return;
    }
    if (!any_) {
        any_ = true;
        replicates_ = count;
        rows_.assign(count * Width, 0.0);
        columns_.assign(count * Width, 0.0);
        offDiagonal_.assign(count, 0.0);
    }
    for (std::size_t r = 0; r < count; ++r) {
        const float* figures = row.NullMargins.data() + r * width;
        for (std::size_t c = 0; c < codes; ++c) {
            rows_[r * Width + static_cast<std::size_t>(ids[c])] += figures[c];
            columns_[r * Width + static_cast<std::size_t>(ids[c])] += figures[codes + c];
        }
        offDiagonal_[r] += figures[2 * codes];
    }
}

std::optional<std::vector<TObservedMargins>>
TPooledNullSums::Margins(const std::vector<std::string>& pooledCodes) const {
    if (!usable_ || !any_)
        return std::nullopt;
    std::vector<std::size_t> place{0}; // code id -> pooled code index
    for (const std::string& code : codes_) {
        // A code that was summed but is not among the pooled ones has no place to go; leaving it
        // out would give margins that lack part of the tallies.
        const auto found = std::find(pooledCodes.begin(), pooledCodes.end(), code);
        if (found == pooledCodes.end())
            return std::nullopt;
        place.push_back(static_cast<std::size_t>(found - pooledCodes.begin()) + 1);
    }
    std::vector<TObservedMargins> margins(replicates_);
    for (std::size_t r = 0; r < replicates_; ++r) {
        for (std::size_t c = 0; c < place.size(); ++c) {
            margins[r].Rows[place[c]] = rows_[r * Width + c];
            margins[r].Columns[place[c]] = columns_[r * Width + c];
        }
        margins[r].OffDiagonal = offDiagonal_[r];
    }
    return margins;
}

} // namespace varnik
