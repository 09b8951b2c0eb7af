#pragma once
// Tallying aligned columns into an agreement matrix, [file-1 code][file-2 code] with nil 0:
// one rule for a segment pair's columns and a timed session's alike.

#include "core/base/CodeMatrix.h"
#include "core/base/CodeTallies.h"
#include "core/base/Limits.h"
#include "core/base/WrapAdd.h"

#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace varnik {
namespace tallies {

// The cell of an event file's tallies, by the indexes the alignment proved to lie in 0..25.
inline std::int32_t& CellOf(TCountMatrix& counts, int a, int b) {
    return counts.data()[a].data()[b];
}
inline std::int64_t& CellOf(TCodeMatrix& counts, int a, int b) {
    return counts[a][b];
}

} // namespace tallies

// Adds one to the cell of every column (each with First and Second code indexes); the cells
// wrap as the tallies do.
template <typename TCounts, typename TColumn>
void AddColumnTallies(TCounts& counts, std::span<const TColumn> columns) {
    for (const TColumn& column : columns) {
        auto& cell = tallies::CellOf(counts, column.First, column.Second);
        using TCell = std::remove_reference_t<decltype(cell)>;
        cell = WrapAdd(cell, TCell{1});
    }
}

// The columns' tallies as the cells that are not 0, over codes 0..codeCount.
template <typename TColumn>
TCodeTallies SparseTallies(std::span<const TColumn> columns, int codeCount) {
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(columns.size());
    for (const TColumn& column : columns)
        pairs.emplace_back(column.First, column.Second);
    return TCodeTallies(codeCount, std::move(pairs));
}

} // namespace varnik
