// The fill on AVX2: 16 columns of a row per register, in 16-bit lanes. The same row-wise
// prefix-minimum scan as the AVX-512 path (AlignFillAvx512.cpp says why it is exact); the
// weights W[a_i][b_j] come from two byte shuffles of row a_i of the 8-bit table (codes
// 0..15 and 16..25), and a shift across the register's two halves takes two instructions.

#include "core/align/AlignFillPaths.h"

#if defined(__x86_64__) || defined(__i386__)
#define VARNIK_FILL_X86 1
#include <immintrin.h>
#endif

#include <cstdint>

namespace varnik::fill {

#ifdef VARNIK_FILL_X86
namespace {

#define VARNIK_AVX2 __attribute__((target("avx2")))

constexpr int Lanes = 16;
constexpr int MaxChunks = (MaxEvents + Lanes - 1) / Lanes;
static_assert(MaxChunks * Lanes <= MoveRowBytes);

// Lanes 0..k-1 from zero, lane l from lane l-k.
template <int K> VARNIK_AVX2 inline __m256i ShiftUp(__m256i v) {
    const __m256i lowHalfUp = _mm256_permute2x128_si256(v, v, 0x08); // [0, v.low]
    if constexpr (K == 8)
        return lowHalfUp;
    else
        return _mm256_alignr_epi8(v, lowHalfUp, 16 - 2 * K);
}

// Lane 0 from before's last lane, lane k from v's lane k-1.
VARNIK_AVX2 inline __m256i ShiftInOne(__m256i before, __m256i v) {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(before, v, 0x21), 14);
}

VARNIK_AVX2 inline __m256i BroadcastLast(__m256i v) {
    return _mm256_shuffle_epi8(_mm256_permute4x64_epi64(v, 0xFF), _mm256_set1_epi16(0x0F0E));
}

VARNIK_AVX2 inline __m256i PrefixSum(__m256i v) {
    v = _mm256_add_epi16(v, ShiftUp<1>(v));
    v = _mm256_add_epi16(v, ShiftUp<2>(v));
    v = _mm256_add_epi16(v, ShiftUp<4>(v));
    return _mm256_add_epi16(v, ShiftUp<8>(v));
}

// The lanes shifted in are zero; or-ing INT16_MAX into them makes them infinite.
struct TInfinities {
    __m256i InHalf[3]; // INT16_MAX in lanes 0..2^step-1 of each 128-bit half
    __m256i LowHalf;   // INT16_MAX in lanes 0..7
};

// Within each half first (a byte shift that stays in its half is one instruction, one that
// crosses them two), then the low half's last lane into the high half.
VARNIK_AVX2 inline __m256i PrefixMin(const TInfinities& inf, __m256i v) {
    v = _mm256_min_epi16(v, _mm256_or_si256(_mm256_slli_si256(v, 2), inf.InHalf[0]));
    v = _mm256_min_epi16(v, _mm256_or_si256(_mm256_slli_si256(v, 4), inf.InHalf[1]));
    v = _mm256_min_epi16(v, _mm256_or_si256(_mm256_slli_si256(v, 8), inf.InHalf[2]));
    const __m256i lowLast = _mm256_shuffle_epi8(_mm256_permute2x128_si256(v, v, 0x08),
                                                _mm256_set1_epi16(0x0F0E)); // [0, lane 7]
    return _mm256_min_epi16(v, _mm256_or_si256(lowLast, inf.LowHalf));
}

VARNIK_AVX2 inline TInfinities MakeInfinities() {
    TInfinities inf;
    const __m256i lane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i laneInHalf = _mm256_and_si256(lane, _mm256_set1_epi16(7));
    const __m256i infinite = _mm256_set1_epi16(INT16_MAX);
    for (int step = 0; step < 3; ++step)
        inf.InHalf[step] = _mm256_and_si256(
            _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<short>(1 << step)), laneInHalf),
            infinite);
    inf.LowHalf = _mm256_and_si256(_mm256_cmpgt_epi16(_mm256_set1_epi16(8), lane), infinite);
    return inf;
}

// Lanes 0..count-1 of eight 32-bit lanes set.
VARNIK_AVX2 inline __m256i LowLanes32(int count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Lane k of v, k = 0..15.
VARNIK_AVX2 inline std::int16_t LaneValue(__m256i v, int k) {
    alignas(32) std::int16_t lanes[Lanes];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    return lanes[k];
}

// What a pair's columns contribute to every row: the byte shuffle indexes of their codes
// (low: codes 0..15, high: codes 16..31; a set top bit gives 0), the insertion weights,
// their running sums within each chunk, and row 0 of D (the insertion weights' running sum
// from column 0, which is 0).
// With the number of chunks fixed at compile time the loops over them unroll.
template <int Chunks> struct TColumns {
    __m128i LowIndex[Chunks];
    __m128i HighIndex[Chunks];
    __m256i Insertion[Chunks];
    __m256i Rise[Chunks];
    __m256i Up[Chunks];     // the row above, D[i-1][1..n2]
    __m256i UpLeft[Chunks]; // the same one column on, D[i-1][0..n2-1]
};

// Row x of the 8-bit weight table, codes 0..15 and 16..31.
struct TWeightRow {
    __m128i Low;
    __m128i High;
};

VARNIK_AVX2 inline TWeightRow LoadWeightRow(const std::int8_t* row) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16))};
}

VARNIK_AVX2 inline __m256i LookUp(const TWeightRow& row, __m128i lowIndex, __m128i highIndex) {
    return _mm256_cvtepi8_epi16(
        _mm_or_si128(_mm_shuffle_epi8(row.Low, lowIndex), _mm_shuffle_epi8(row.High, highIndex)));
}

template <int Chunks>
VARNIK_AVX2 inline void PrepareColumns(const TPairView& v, const TFillPlan& plan,
                                       TColumns<Chunks>& columns) {
    __m256i before = _mm256_setzero_si256(); // D[0][j] of the chunk's column 0, in every lane
    for (int c = 0; c < Chunks; ++c) {
        const std::int32_t* b = v.b + 1 + c * Lanes;
        const int valid = v.n2 - c * Lanes;
        const __m256i low = _mm256_maskload_epi32(b, LowLanes32(valid));
        const __m256i high = _mm256_maskload_epi32(b + 8, LowLanes32(valid - 8));
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
        const __m128i codes =
            _mm_packs_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        const __m128i top = _mm_set1_epi8(static_cast<char>(0x80));
        columns.LowIndex[c] =
            _mm_or_si128(codes, _mm_and_si128(_mm_cmpgt_epi8(codes, _mm_set1_epi8(15)), top));
        columns.HighIndex[c] = _mm_sub_epi8(codes, _mm_set1_epi8(16)); // codes 0..15: negative
        columns.Insertion[c] =
            LookUp(LoadWeightRow(plan.Weights8[0]), columns.LowIndex[c], columns.HighIndex[c]);
        columns.Rise[c] = PrefixSum(columns.Insertion[c]);
        columns.Up[c] = _mm256_add_epi16(before, columns.Rise[c]);
        columns.UpLeft[c] = ShiftInOne(before, columns.Up[c]);
        before = BroadcastLast(columns.Up[c]);
    }
}

// Row x of the weights laid out as the columns are, W[x][b_j] in 16-bit lanes, for the codes
// of the first sequence: each worked out once a pair, at its first row, not once a row.
template <int Chunks> struct TProfile {
    __m256i Weights[MaxCodes + 1][Chunks];
    bool Ready[MaxCodes + 1] = {};
};

template <int Chunks>
VARNIK_AVX2 inline const __m256i* ProfileRow(const TFillPlan& plan, const TColumns<Chunks>& columns,
                                             TProfile<Chunks>& profile, int code) {
    __m256i* const row = profile.Weights[code];
    if (!profile.Ready[code]) {
        const TWeightRow weights = LoadWeightRow(plan.Weights8[code]);
        for (int c = 0; c < Chunks; ++c)
            row[c] = LookUp(weights, columns.LowIndex[c], columns.HighIndex[c]);
        profile.Ready[code] = true;
    }
    return row;
}

template <int Rule, int Chunks>
VARNIK_AVX2 std::int32_t FillRows(const TPairView& v, const TFillPlan& plan) {
    constexpr TCandidate first = TieOrders[Rule][0];
    constexpr TCandidate second = TieOrders[Rule][1];
    constexpr bool insertionDecides =
        first == TCandidate::Insertion || second == TCandidate::Insertion;
    const TInfinities inf = MakeInfinities();
    TColumns<Chunks> columns;
    PrepareColumns(v, plan, columns);
    TProfile<Chunks> profile;
    const __m256i firstMove = _mm256_set1_epi16(MoveOf(first));
    const __m256i secondMove = _mm256_set1_epi16(MoveOf(second));
    const __m256i thirdMove = _mm256_set1_epi16(MoveOf(TieOrders[Rule][2]));

    // Column 0 of D, D[i][0] = D[i-1][0] + W[a_i][0], kept as the rows go.
    std::int16_t border = 0;
    for (int i = 1; i <= v.n1; ++i) {
        // Loaded once a row: the moves are stored as bytes, which may alias any table.
        const std::int8_t* weights = plan.Weights8[v.a[i]];
        const __m256i* const profileRow = ProfileRow(plan, columns, profile, v.a[i]);
        const __m256i deletion = _mm256_set1_epi16(weights[0]);
        __m256i upBefore = _mm256_set1_epi16(border);
        border = static_cast<std::int16_t>(border + weights[0]);
        __m256i carry = _mm256_set1_epi16(border);
        std::uint8_t* moves = v.moves->Rows[i - 1];
        __m256i evenMoves = _mm256_setzero_si256(); // an even chunk's moves, for the odd one
        for (int c = 0; c < Chunks; ++c) {
            const __m256i above = columns.Up[c];
            // Where the insertion decides, the row before shifted its D one column on for it.
            const __m256i upLeft =
                insertionDecides ? columns.UpLeft[c] : ShiftInOne(upBefore, above);
            const __m256i diagonal = _mm256_add_epi16(upLeft, _mm256_load_si256(profileRow + c));
            const __m256i fromAbove = _mm256_add_epi16(above, deletion);
            const __m256i rise = columns.Rise[c];
            const __m256i best = _mm256_sub_epi16(_mm256_min_epi16(diagonal, fromAbove), rise);
            const __m256i d = _mm256_add_epi16(_mm256_min_epi16(PrefixMin(inf, best), carry), rise);
            __m256i fromLeft = d;
            if constexpr (insertionDecides) {
                columns.UpLeft[c] = ShiftInOne(carry, d); // D[i][j-1], the next row's up-left
                fromLeft = _mm256_add_epi16(columns.UpLeft[c], columns.Insertion[c]);
            }
            const __m256i cost[4] = {d, diagonal, fromAbove, fromLeft};
            const __m256i isFirst = _mm256_cmpeq_epi16(cost[static_cast<int>(first)], d);
            const __m256i isSecond = _mm256_cmpeq_epi16(cost[static_cast<int>(second)], d);
            const __m256i p = _mm256_blendv_epi8(
                _mm256_blendv_epi8(thirdMove, secondMove, isSecond), firstMove, isFirst);
            // The row's bytes run past column n2 up to the chunk's end, inside the row. Two
            // chunks' moves are packed together: one pack and one permute for both.
            if (c % 2 == 1) {
                const __m256i both =
                    _mm256_permute4x64_epi64(_mm256_packus_epi16(evenMoves, p), 0xD8);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(moves + (c - 1) * Lanes), both);
            } else if (c + 1 == Chunks) {
                const __m256i one = _mm256_permute4x64_epi64(_mm256_packus_epi16(p, p), 0xD8);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(moves + c * Lanes),
                                 _mm256_castsi256_si128(one));
            } else {
                evenMoves = p;
            }
            columns.Up[c] = d;
            upBefore = above;
            carry = BroadcastLast(d);
        }
    }
    const int last = v.n2 - 1;
    return LaneValue(columns.Up[last / Lanes], last % Lanes);
}

} // namespace

bool ProcessorRunsAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

std::int32_t FillCellsAvx2(const TPairView& v, const TFillPlan& plan, TTieRule tieRule) {
    return WithRuleAndChunks<Lanes>(
        tieRule, v.n2, [&]<int Rule, int Chunks>() { return FillRows<Rule, Chunks>(v, plan); });
}

#else

bool ProcessorRunsAvx2() {
    return false;
}

std::int32_t FillCellsAvx2(const TPairView&, const TFillPlan&, TTieRule) {
    return 0;
}

#endif

} // namespace varnik::fill
