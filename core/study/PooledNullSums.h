#pragma once
// The pooled permutation null summed as a batch's pairs come, so a study keeps no pair's null
// replicates: replicate r of the pooled null is replicate r of every pooled pair's null, each
// pair's margins added under its codes' names. The pooled codes (and so the margins' places)
// are known only once every pair has run; the sums are kept per name until then, each name's
// figures added in the pairs' order, so the pooled margins are the same numbers to the bit as
// summing every kept replicate at the end.

#include "core/agreement/Agreement.h"
#include "core/base/Limits.h"
#include "core/study/StudyRow.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik {

class TPooledNullSums {
public:
    // Adds a pooled row's null (its NullMargins), in the study's order.
    void Add(const TStudyRow& row);

    // Every replicate's summed margins over the pooled codes (K names in code-index order);
    // nothing when a pair had no null or the pairs' nulls differ in their replicates.
    std::optional<std::vector<TObservedMargins>>
    Margins(const std::vector<std::string>& pooledCodes) const;

private:
    static constexpr std::size_t Width = MaxCodes + 1; // nil and the codes by first sight

    int CodeId(const std::string& code);

    bool usable_ = true;
    bool any_ = false;
    std::size_t replicates_ = 0;
    std::vector<std::string> codes_;  // code id c + 1 names codes_[c]
    std::vector<double> rows_;        // replicate r's sum for code id c at r * Width + c
    std::vector<double> columns_;     // the same for the columns
    std::vector<double> offDiagonal_; // replicate r's
};

} // namespace varnik
