#pragma once
// The tallies of one unit (a timed session) over a code table of any size, kept as the cells
// that are not 0, so that a unit costs what its events cost, not the square of the codes.

#include "core/base/CodeMatrix.h"
#include "core/base/Errors.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace varnik {

class TCodeTallies {
public:
    struct TCell {
        int First;  // observer 1's code, nil 0
        int Second; // observer 2's code, nil 0
        std::int64_t Count;
    };

    TCodeTallies() = default;
    // The tallies of (first, second) code pairs, one per aligned column, in any order.
    TCodeTallies(int codeCount, std::vector<std::pair<int, int>> pairs) : codeCount_(codeCount) {
        std::sort(pairs.begin(), pairs.end());
        for (const auto& [a, b] : pairs) {
            if (a < 0 || a > codeCount || b < 0 || b > codeCount)
                throw RangeError();
            if (!cells_.empty() && cells_.back().First == a && cells_.back().Second == b)
                ++cells_.back().Count;
            else
                cells_.push_back({a, b, 1});
        }
    }

    // Cells that are not 0, in row order, each cell once.
    TCodeTallies(int codeCount, std::vector<TCell> cells)
        : codeCount_(codeCount), cells_(std::move(cells)) {}

    int CodeCount() const { return codeCount_; }
    // The cells that are not 0, row after row.
    const std::vector<TCell>& Cells() const { return cells_; }

    // The tally of cell (a, b), 0 where none fell.
    std::int64_t At(int a, int b) const {
        if (a < 0 || a > codeCount_ || b < 0 || b > codeCount_)
            throw RangeError();
        const auto cell = std::lower_bound(cells_.begin(), cells_.end(), std::pair{a, b},
                                           [](const TCell& c, const std::pair<int, int>& key) {
                                               return std::pair{c.First, c.Second} < key;
                                           });
        return cell != cells_.end() && cell->First == a && cell->Second == b ? cell->Count : 0;
    }

    // The whole table, for what reads every cell.
    TCodeMatrix Matrix() const {
        TCodeMatrix matrix(codeCount_);
        for (const TCell& cell : cells_)
            matrix[cell.First][cell.Second] = cell.Count;
        return matrix;
    }

private:
    int codeCount_ = 0;
    std::vector<TCell> cells_;
};

} // namespace varnik
