#pragma once
// Tallying aligned columns into an agreement matrix, [file-1 code][file-2 code] with nil 0:
// one rule for a segment pair's columns and a timed session's alike.

#include "core/base/CodeMatrix.h"
#include "core/base/CodeTallies.h"
#include "core/base/Limits.h"
#include "core/base/WrapAdd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// The tallies of one unit's columns as the cells that are not 0, over codes 0..codeCount;
// keeps its scratch room between units, so tallying many sessions allocates only when one
// meets more codes than any before.
class TSparseTallier {
public:
    template <typename TColumn>
    TCodeTallies Tally(std::span<const TColumn> columns, int codeCount) {
        const std::size_t side = static_cast<std::size_t>(codeCount) + 1;
        if (side * side > MaxScratchCells)
            return SortedTallies(columns, codeCount);
        if (counts_.size() < side * side)
            counts_.assign(side * side, 0);
        touched_.clear();
        for (const TColumn& column : columns) {
            const std::size_t cell = static_cast<std::size_t>(column.First) * side + column.Second;
            if (counts_.at(cell)++ == 0)
                touched_.push_back(cell);
        }
        std::sort(touched_.begin(), touched_.end());
        std::vector<TCodeTallies::TCell> cells;
        cells.reserve(touched_.size());
        for (const std::size_t cell : touched_) {
            cells.push_back(
                {static_cast<int>(cell / side), static_cast<int>(cell % side), counts_[cell]});
            counts_[cell] = 0;
        }
        return TCodeTallies(codeCount, std::move(cells));
    }

private:
    // Beyond this many cells of a whole table the cells are found by sorting the columns.
    static constexpr std::size_t MaxScratchCells = std::size_t{1} << 20;

    template <typename TColumn>
    static TCodeTallies SortedTallies(std::span<const TColumn> columns, int codeCount) {
        std::vector<std::pair<int, int>> pairs;
        pairs.reserve(columns.size());
        for (const TColumn& column : columns)
            pairs.emplace_back(column.First, column.Second);
        return TCodeTallies(codeCount, std::move(pairs));
    }

    std::vector<std::int64_t> counts_;
    std::vector<std::size_t> touched_;
};

} // namespace varnik
