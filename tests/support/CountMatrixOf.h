#pragma once
// An event file's matrix of tallies from rows written out in a test: rows nil, then codes;
// columns alike; cells beyond the rows 0.

#include "core/base/Limits.h"

#include <vector>

namespace varnik::testing_support {

template <typename TCount>
TCountMatrix CountMatrixOf(const std::vector<std::vector<TCount>>& rows) {
    TCountMatrix counts{};
    for (std::size_t a = 0; a < rows.size(); ++a) {
        for (std::size_t b = 0; b < rows[a].size(); ++b)
            counts[static_cast<int>(a)][static_cast<int>(b)] = rows[a][b];
    }
    return counts;
}

} // namespace varnik::testing_support
