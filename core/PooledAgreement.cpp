/*
 * Merges the rows' code lists into one sorted list, translates each row's code indexes into
 * positions in it, and adds the tallies there in 64-bit sums, which are narrowed into Counts at
 * the end. Failures come back through Problem instead of an exception.
 */
#include "PooledAgreement.h"

#include "CodeSort.h"
#include "StudyRow.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

namespace varnik {
namespace {

std::vector<std::string> CodeUnion(const std::vector<const TStudyRow*>& rows,
                                   const std::locale& collation) {
    std::set<std::string> names;
    for (const TStudyRow* row : rows)
        names.insert(row->Codes.begin(), row->Codes.end());
    std::vector<std::string> codes(names.begin(), names.end());
    // The set removed duplicates but holds byte order; the final order must stand before IndexMap
    // turns positions into indexes.
    SortCodeList(codes, collation);
    return codes;
}

// Where each of the row's code indexes 0..K lands among the pooled codes (nil stays 0).
std::vector<int> IndexMap(const TStudyRow& row, const std::vector<std::string>& codes) {
    // Codes {B, C} among pooled {A, B, C} give {0, 2, 3}.
    std::vector<int> map{0};
    for (const std::string& code : row.Codes) {
        const auto found = std::find(codes.begin(), codes.end(), code);
        map.push_back(static_cast<int>(found - codes.begin()) + 1);
    }
    return map;
}

} // namespace

TPooledAgreement PoolAgreement(const std::vector<const TStudyRow*>& rows,
                               const std::locale& collation) {
    TPooledAgreement pooled;
    if (rows.empty()) {
        pooled.Problem = "No pair was ok.";
        return pooled;
    }
    pooled.Codes = CodeUnion(rows, collation);
    // Checked before tallying, because a mapped index above MaxCodes would fall outside sums.
    if (pooled.Codes.size() > static_cast<std::size_t>(MaxCodes)) {
        pooled.Problem = "The pairs declare " + std::to_string(pooled.Codes.size()) +
                         " codes in all, more than " + std::to_string(MaxCodes) + ".";
        pooled.Codes.clear();
        return pooled;
    }
    pooled.CodeCount = static_cast<int>(pooled.Codes.size());
    std::vector<std::vector<std::int64_t>> sums(MaxCodes + 1,
                                                std::vector<std::int64_t>(MaxCodes + 1, 0));
    for (const TStudyRow* row : rows) {
        const std::vector<int> map = IndexMap(*row, pooled.Codes);
        // Starts zeroed, so codes this row does not declare keep zero rows and columns.
        TCountMatrix& mine = pooled.PerPair.emplace_back();
        const int k = static_cast<int>(row->Codes.size());
        for (int a = 0; a <= k; ++a) {
            for (int b = 0; b <= k; ++b) {
                mine[map[a]][map[b]] = row->Counts[a][b];
                sums[map[a]][map[b]] += row->Counts[a][b];
            }
        }
    }
    for (int a = 0; a <= pooled.CodeCount; ++a) {
        for (int b = 0; b <= pooled.CodeCount; ++b) {
            // The wider sum makes the excess visible before the cast. On this exit Codes, PerPair
            // and the earlier cells of Counts stay filled, so only Problem marks the failure.
            if (sums[a][b] > std::numeric_limits<std::int32_t>::max()) {
                pooled.Problem = "A cell of the pooled matrix exceeds " +
                                 std::to_string(std::numeric_limits<std::int32_t>::max()) + ".";
                return pooled;
            }
            pooled.Counts[a][b] = static_cast<std::int32_t>(sums[a][b]);
        }
    }
    return pooled;
}

} // namespace varnik
