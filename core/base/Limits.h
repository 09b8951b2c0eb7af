#pragma once
// The system's limits and the fixed arrays they size: at most 25 codes, at most 100 events in
// a segment, two files. Every indexed access is range checked (CheckedArray).

#include "core/base/CheckedArray.h"

#include <cstdint>

namespace varnik {

constexpr int MaxCodes = 25;
constexpr int MaxEvents = 100;

template <typename T> using PerFile = CheckedArray<T, 1, 2>;
using TCodeRowInts = CheckedArray<std::int32_t, 0, MaxCodes>;
// W[a][b]: cost of aligning file-1 code a with file-2 code b; row 0 insertions, column 0
// deletions.
using TWeightMatrix = CheckedArray<TCodeRowInts, 0, MaxCodes>;
using TEventRow = CheckedArray<std::int32_t, 0, MaxEvents>;
using TEventMatrix = CheckedArray<TEventRow, 0, MaxEvents>;
// Tallies [0..K][0..K] plus the margins in row and column K+1.
using TCountRow = CheckedArray<std::int32_t, 0, MaxCodes + 1>;
using TCountMatrix = CheckedArray<TCountRow, 0, MaxCodes + 1>;

} // namespace varnik
