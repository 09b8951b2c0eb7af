#pragma once
// A code-indexed matrix (counts or weights, of a fixed or any size) as the plain rows a run's
// value and a report keep.

#include <cstdint>
#include <vector>

namespace varnik {

// The rows and columns 0..k of matrix, nil row and column first.
template <typename TMatrix>
std::vector<std::vector<std::int32_t>> MatrixRows(const TMatrix& matrix, int k) {
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(k) + 1);
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            rows[static_cast<std::size_t>(a)].push_back(static_cast<std::int32_t>(matrix[a][b]));
    }
    return rows;
}

} // namespace varnik
