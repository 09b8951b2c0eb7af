// The fill on WebAssembly SIMD128: 8 columns of a row per vector, in 16-bit lanes. The same
// row-wise prefix-minimum scan as the AVX-512 path (AlignFillAvx512.cpp says why it is
// exact). The weights W[x][b_j] laid out as the columns are come from the 16-bit table once
// a pair per code of the first sequence, not once a row.

#include "core/align/AlignFillPaths.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include <cstdint>

namespace varnik::fill {

#ifdef __wasm_simd128__
namespace {

constexpr int Lanes = 8;
constexpr int MaxChunks = (MaxEvents + Lanes - 1) / Lanes;
static_assert(MaxChunks * Lanes <= MoveRowBytes);

// Lane 0 from before's last lane, lane k from v's lane k-1.
inline v128_t ShiftInOne(v128_t before, v128_t v) {
    return wasm_i16x8_shuffle(before, v, 7, 8, 9, 10, 11, 12, 13, 14);
}

// Lanes 0..k-1 from fill's, lane l from v's lane l-k.
template <int K> inline v128_t ShiftUp(v128_t fill, v128_t v) {
    if constexpr (K == 1)
        return wasm_i16x8_shuffle(fill, v, 0, 8, 9, 10, 11, 12, 13, 14);
    else if constexpr (K == 2)
        return wasm_i16x8_shuffle(fill, v, 0, 1, 8, 9, 10, 11, 12, 13);
    else
        return wasm_i16x8_shuffle(fill, v, 0, 1, 2, 3, 8, 9, 10, 11);
}

inline v128_t BroadcastLast(v128_t v) {
    return wasm_i16x8_shuffle(v, v, 7, 7, 7, 7, 7, 7, 7, 7);
}

inline v128_t PrefixSum(v128_t v) {
    const v128_t zero = wasm_i16x8_splat(0);
    v = wasm_i16x8_add(v, ShiftUp<1>(zero, v));
    v = wasm_i16x8_add(v, ShiftUp<2>(zero, v));
    return wasm_i16x8_add(v, ShiftUp<4>(zero, v));
}

// The lanes shifted in are infinite, so they never win.
inline v128_t PrefixMin(v128_t v) {
    const v128_t infinite = wasm_i16x8_splat(INT16_MAX);
    v = wasm_i16x8_min(v, ShiftUp<1>(infinite, v));
    v = wasm_i16x8_min(v, ShiftUp<2>(infinite, v));
    return wasm_i16x8_min(v, ShiftUp<4>(infinite, v));
}

// Lane k of v, k = 0..7.
inline std::int16_t LaneValue(v128_t v, int k) {
    alignas(16) std::int16_t lanes[Lanes];
    wasm_v128_store(lanes, v);
    return lanes[k];
}

// What a pair's columns contribute to every row: their codes (code 0 past column n2), the
// insertion weights, their running sums within each chunk, and row 0 of D (the insertion
// weights' running sum from column 0, which is 0). With the number of chunks fixed at
// compile time the loops over them unroll.
template <int Chunks> struct TColumns {
    std::uint8_t Codes[Chunks * Lanes];
    v128_t Insertion[Chunks];
    v128_t Rise[Chunks];
    v128_t Up[Chunks]; // the row above, D[i-1][1..n2]
};

// Row x of the weights at the columns' codes, Chunks vectors of W[x][b_j].
template <int Chunks>
inline void LookUpRow(const TFillPlan& plan, const TColumns<Chunks>& columns, int code,
                      v128_t* row) {
    const std::int16_t* weights = plan.Weights16[code];
    for (int c = 0; c < Chunks; ++c) {
        alignas(16) std::int16_t lanes[Lanes];
        for (int k = 0; k < Lanes; ++k)
            lanes[k] = weights[columns.Codes[c * Lanes + k]];
        row[c] = wasm_v128_load(lanes);
    }
}

template <int Chunks>
inline void PrepareColumns(const TPairView& v, const TFillPlan& plan, TColumns<Chunks>& columns) {
    for (int j = 0; j < Chunks * Lanes; ++j)
        columns.Codes[j] = static_cast<std::uint8_t>(j < v.n2 ? v.b[j + 1] : 0);
    LookUpRow(plan, columns, 0, columns.Insertion);
    v128_t before = wasm_i16x8_splat(0); // D[0][j] of the chunk's column 0, in every lane
    for (int c = 0; c < Chunks; ++c) {
        columns.Rise[c] = PrefixSum(columns.Insertion[c]);
        columns.Up[c] = wasm_i16x8_add(before, columns.Rise[c]);
        before = BroadcastLast(columns.Up[c]);
    }
}

template <int Chunks> struct TProfile {
    v128_t Weights[MaxCodes + 1][Chunks];
    bool Ready[MaxCodes + 1] = {};
};

template <int Chunks>
inline const v128_t* ProfileRow(const TFillPlan& plan, const TColumns<Chunks>& columns,
                                TProfile<Chunks>& profile, int code) {
    if (!profile.Ready[code]) {
        LookUpRow(plan, columns, code, profile.Weights[code]);
        profile.Ready[code] = true;
    }
    return profile.Weights[code];
}

// The row's bytes run past column n2 up to the chunk's end, inside the row. Two chunks'
// moves are narrowed together and stored as one vector.
template <int Chunks>
inline void StoreMoves(std::uint8_t* moves, int c, v128_t p, v128_t& evenMoves) {
    if (c % 2 == 1)
        wasm_v128_store(moves + (c - 1) * Lanes, wasm_u8x16_narrow_i16x8(evenMoves, p));
    else if (c + 1 == Chunks)
        wasm_v128_store64_lane(moves + c * Lanes, wasm_u8x16_narrow_i16x8(p, p), 0);
    else
        evenMoves = p;
}

template <int Rule, int Chunks> std::int32_t FillRows(const TPairView& v, const TFillPlan& plan) {
    constexpr TCandidate first = TieOrders[Rule][0];
    constexpr TCandidate second = TieOrders[Rule][1];
    constexpr bool insertionDecides =
        first == TCandidate::Insertion || second == TCandidate::Insertion;
    TColumns<Chunks> columns;
    PrepareColumns(v, plan, columns);
    TProfile<Chunks> profile;
    const v128_t firstMove = wasm_i16x8_splat(MoveOf(first));
    const v128_t secondMove = wasm_i16x8_splat(MoveOf(second));
    const v128_t thirdMove = wasm_i16x8_splat(MoveOf(TieOrders[Rule][2]));

    // Column 0 of D, D[i][0] = D[i-1][0] + W[a_i][0], kept as the rows go.
    std::int16_t border = 0;
    for (int i = 1; i <= v.n1; ++i) {
        const v128_t* const profileRow = ProfileRow(plan, columns, profile, v.a[i]);
        const std::int16_t deletionWeight = plan.Weights16[v.a[i]][0];
        const v128_t deletion = wasm_i16x8_splat(deletionWeight);
        v128_t upBefore = wasm_i16x8_splat(border);
        border = static_cast<std::int16_t>(border + deletionWeight);
        v128_t carry = wasm_i16x8_splat(border);
        std::uint8_t* moves = v.moves->Rows[i - 1];
        v128_t evenMoves = wasm_i16x8_splat(0);
        for (int c = 0; c < Chunks; ++c) {
            const v128_t above = columns.Up[c];
            const v128_t diagonal = wasm_i16x8_add(ShiftInOne(upBefore, above), profileRow[c]);
            const v128_t fromAbove = wasm_i16x8_add(above, deletion);
            const v128_t rise = columns.Rise[c];
            const v128_t best = wasm_i16x8_sub(wasm_i16x8_min(diagonal, fromAbove), rise);
            const v128_t d = wasm_i16x8_add(wasm_i16x8_min(PrefixMin(best), carry), rise);
            v128_t fromLeft = d;
            if constexpr (insertionDecides)
                fromLeft = wasm_i16x8_add(ShiftInOne(carry, d), columns.Insertion[c]);
            const v128_t cost[4] = {d, diagonal, fromAbove, fromLeft};
            const v128_t isFirst = wasm_i16x8_eq(cost[static_cast<int>(first)], d);
            const v128_t isSecond = wasm_i16x8_eq(cost[static_cast<int>(second)], d);
            const v128_t p = wasm_v128_bitselect(
                firstMove, wasm_v128_bitselect(secondMove, thirdMove, isSecond), isFirst);
            StoreMoves<Chunks>(moves, c, p, evenMoves);
            columns.Up[c] = d;
            upBefore = above;
            carry = BroadcastLast(d);
        }
    }
    const int last = v.n2 - 1;
    return LaneValue(columns.Up[last / Lanes], last % Lanes);
}

} // namespace

bool BuiltForWasmSimd() {
    return true;
}

std::int32_t FillCellsWasmSimd(const TPairView& v, const TFillPlan& plan, TTieRule tieRule) {
    return WithRuleAndChunks<Lanes>(
        tieRule, v.n2, [&]<int Rule, int Chunks>() { return FillRows<Rule, Chunks>(v, plan); });
}

#else

bool BuiltForWasmSimd() {
    return false;
}

std::int32_t FillCellsWasmSimd(const TPairView&, const TFillPlan&, TTieRule) {
    return 0;
}

#endif

} // namespace varnik::fill
