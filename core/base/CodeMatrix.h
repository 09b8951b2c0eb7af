#pragma once
// A square table over codes 0..K (nil 0) of any size K: the tallies and the weights of data
// that is not held to an event file's 25 codes. Every indexed access is range checked, as in
// CheckedArray; hot loops take Row() once and index the row.

#include "core/base/CheckedArray.h"
#include "core/base/Errors.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnik {

template <typename T> class TCodeTable {
public:
    // One row, indexed 0..K.
    template <typename TItem> class TRow {
    public:
        TRow(TItem* items, int size) : items_(items), size_(size) {}
        TItem& operator[](int b) const {
            if (b < 0 || b >= size_)
                throw RangeError();
            return items_[b];
        }
        TItem* data() const { return items_; }

    private:
        TItem* items_;
        int size_;
    };

    TCodeTable() : TCodeTable(0) {}
    // Codes 0..codeCount, every cell 0.
    explicit TCodeTable(int codeCount) {
        if (codeCount < 0)
            throw RangeError();
        size_ = codeCount + 1;
        cells_.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), T{});
    }
    // Rows and columns 0..codeCount of a fixed table.
    template <typename TFixedRow, int Low, int High>
    TCodeTable(const CheckedArray<TFixedRow, Low, High>& fixed, int codeCount)
        : TCodeTable(codeCount) {
        for (int a = 0; a <= codeCount; ++a) {
            for (int b = 0; b <= codeCount; ++b)
                (*this)[a][b] = static_cast<T>(fixed[a][b]);
        }
    }

    int CodeCount() const { return size_ - 1; }

    TRow<T> operator[](int a) { return {cells_.data() + Offset(a), size_}; }
    TRow<const T> operator[](int a) const { return {cells_.data() + Offset(a), size_}; }

    bool operator==(const TCodeTable&) const = default;

private:
    std::size_t Offset(int a) const {
        if (a < 0 || a >= size_)
            throw RangeError();
        return static_cast<std::size_t>(a) * static_cast<std::size_t>(size_);
    }

    int size_ = 1;
    std::vector<T> cells_;
};

// Tallies: rows observer 1's (file 1's) codes, columns observer 2's.
using TCodeMatrix = TCodeTable<std::int64_t>;
// W[a][b]: the cost of aligning observer 1's code a with observer 2's code b; row 0
// insertions, column 0 deletions.
using TCodeWeights = TCodeTable<std::int32_t>;

} // namespace varnik
