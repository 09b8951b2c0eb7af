// The fill on AVX-512BW: 32 columns of a row per register, in 16-bit lanes.
//
// Per chunk of columns the diagonal and deletion candidates come from the row above (the
// weights W[a_i][b_j] by one permutation of row a_i of the 16-bit table). The insertion
// chain along the row is a prefix minimum: with R[j] the running sum of insertion weights
// from the chunk's first column, D[i][j] = R[j] + min(carry, min over j' <= j of
// (X[j'] - R[j'])), X the better of the other two candidates and carry D[i][s-1] just left
// of the chunk. Every value is a path of at most 200 moves of weights in -127..127, plus a
// chunk of insertion weights, so 16-bit lanes hold it exactly. D being the true minimum, the
// move is then the first candidate in the tie order that reaches it, exactly as the scalar
// recurrence chooses.

#include "core/align/AlignFillPaths.h"

#if defined(__x86_64__) || defined(__i386__)
#define VARNIK_FILL_X86 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>

namespace varnik::fill {

#ifdef VARNIK_FILL_X86
namespace {

#define VARNIK_AVX512 __attribute__((target("avx512f,avx512bw")))

constexpr int Lanes = 32;
constexpr int MaxChunks = (MaxEvents + Lanes - 1) / Lanes;
constexpr int ScanSteps = 5; // shifts by 1, 2, 4, 8, 16 columns

// A chunk's 32 columns lie in the register's lanes in order, so the moves narrow to bytes
// in column order by one instruction.
constexpr int LaneOf(int column) {
    return column;
}

// Lane index tables; a lane shifted in from outside reads the fill value instead.
struct TLaneTables {
    alignas(64) std::int16_t ShiftIn[Lanes];         // column 0 from the other, k from k-1
    alignas(64) std::int16_t Back[ScanSteps][Lanes]; // column k from column k - 2^step
    __mmask32 Kept[ScanSteps];                       // lanes whose column has a source
};

constexpr TLaneTables MakeLaneTables() {
    TLaneTables t{};
    for (int column = 0; column < Lanes; ++column) {
        t.ShiftIn[LaneOf(column)] =
            static_cast<std::int16_t>(column == 0 ? LaneOf(Lanes - 1) : Lanes + LaneOf(column - 1));
    }
    for (int step = 0; step < ScanSteps; ++step) {
        const int shift = 1 << step;
        for (int column = 0; column < Lanes; ++column) {
            const bool kept = column >= shift;
            t.Back[step][LaneOf(column)] =
                static_cast<std::int16_t>(kept ? LaneOf(column - shift) : 0);
            if (kept)
                t.Kept[step] |= 1u << LaneOf(column);
        }
    }
    return t;
}

constexpr TLaneTables LaneTables = MakeLaneTables();

struct TScan {
    __m512i Back[ScanSteps];
    __m512i ShiftIn;
    __m512i LastLane;
    __m512i Infinity;
};

VARNIK_AVX512 inline TScan LoadScan() {
    TScan scan;
    for (int step = 0; step < ScanSteps; ++step)
        scan.Back[step] = _mm512_load_si512(LaneTables.Back[step]);
    scan.ShiftIn = _mm512_load_si512(LaneTables.ShiftIn);
    scan.LastLane = _mm512_set1_epi16(LaneOf(Lanes - 1));
    scan.Infinity = _mm512_set1_epi16(INT16_MAX);
    return scan;
}

// Column 0 from before's last column, column k from v's column k-1.
VARNIK_AVX512 inline __m512i ShiftInOne(const TScan& scan, __m512i before, __m512i v) {
    return _mm512_permutex2var_epi16(before, scan.ShiftIn, v);
}

VARNIK_AVX512 inline __m512i PrefixSum(const TScan& scan, __m512i v) {
    for (int step = 0; step < ScanSteps; ++step)
        v = _mm512_add_epi16(
            v, _mm512_maskz_permutexvar_epi16(LaneTables.Kept[step], scan.Back[step], v));
    return v;
}

VARNIK_AVX512 inline __m512i PrefixMin(const TScan& scan, __m512i v) {
    for (int step = 0; step < ScanSteps; ++step)
        v = _mm512_min_epi16(v, _mm512_mask_permutexvar_epi16(scan.Infinity, LaneTables.Kept[step],
                                                              scan.Back[step], v));
    return v;
}

__mmask16 LowLanes(int count) {
    return count >= 16  ? static_cast<__mmask16>(0xFFFF)
           : count <= 0 ? static_cast<__mmask16>(0)
                        : static_cast<__mmask16>((1u << count) - 1u);
}

// Every lane of 64, 32 and 16 bits: the zero-masked forms of narrowing and inserting keep
// g++ 12 from warning about the undefined register that the unmasked ones start from.
constexpr __mmask8 AllLanes64 = 0xFF;
constexpr __mmask16 AllLanes32 = 0xFFFF;
constexpr __mmask32 AllLanes16 = 0xFFFFFFFF;

// Column k of v, k = 0..31.
VARNIK_AVX512 inline std::int16_t LaneValue(__m512i v, int k) {
    alignas(64) std::int16_t lanes[Lanes];
    _mm512_store_si512(lanes, v);
    return lanes[k];
}

// What a pair's columns contribute to every row: the codes, the insertion weights, their
// running sums within each chunk, and row 0 of D (the insertion weights' running sum from
// column 0, which is 0). With the number of chunks fixed at
// compile time the loops over them unroll and all of this stays in registers.
template <int Chunks> struct TColumns {
    __m512i Codes[Chunks];
    __m512i Insertion[Chunks];
    __m512i Rise[Chunks];
    __m512i Up[Chunks]; // the row above, D[i-1][1..n2]
};

template <int Chunks>
VARNIK_AVX512 inline void PrepareColumns(const TPairView& v, const TFillPlan& plan,
                                         const TScan& scan, TColumns<Chunks>& columns) {
    const __m512i insertionRow = _mm512_load_si512(plan.Weights16[0]);
    __m512i before = _mm512_setzero_si512(); // D[0][j] of the chunk's column 0, in every lane
    for (int c = 0; c < Chunks; ++c) {
        const std::int32_t* b = v.b + 1 + c * Lanes;
        const int valid = v.n2 - c * Lanes;
        const __m512i low = _mm512_maskz_loadu_epi32(LowLanes(valid), b);
        const __m512i high = _mm512_maskz_loadu_epi32(LowLanes(valid - 16), b + 16);
        const __m512i lowHalf = _mm512_maskz_inserti64x4(
            AllLanes64, _mm512_setzero_si512(), _mm512_maskz_cvtepi32_epi16(AllLanes32, low), 0);
        const __m512i codes = _mm512_maskz_inserti64x4(
            AllLanes64, lowHalf, _mm512_maskz_cvtepi32_epi16(AllLanes32, high), 1);
        columns.Codes[c] = codes;
        columns.Insertion[c] = _mm512_permutexvar_epi16(codes, insertionRow);
        columns.Rise[c] = PrefixSum(scan, columns.Insertion[c]);
        columns.Up[c] = _mm512_add_epi16(before, columns.Rise[c]);
        before = _mm512_permutexvar_epi16(scan.LastLane, columns.Up[c]);
    }
}

template <int Rule, int Chunks>
VARNIK_AVX512 std::int32_t FillRows(const TPairView& v, const TFillPlan& plan) {
    constexpr TCandidate first = TieOrders[Rule][0];
    constexpr TCandidate second = TieOrders[Rule][1];
    constexpr bool insertionDecides =
        first == TCandidate::Insertion || second == TCandidate::Insertion;
    const TScan scan = LoadScan();
    TColumns<Chunks> columns;
    PrepareColumns(v, plan, scan, columns);
    const __m512i firstMove = _mm512_set1_epi16(MoveOf(first));
    const __m512i secondMove = _mm512_set1_epi16(MoveOf(second));
    const __m512i thirdMove = _mm512_set1_epi16(MoveOf(TieOrders[Rule][2]));

    // Column 0 of D, D[i][0] = D[i-1][0] + W[a_i][0], kept as the rows go.
    std::int16_t border = 0;
    for (int i = 1; i <= v.n1; ++i) {
        const std::int16_t* weights = plan.Weights16[v.a[i]];
        const __m512i weightRow = _mm512_load_si512(weights);
        const __m512i deletion = _mm512_set1_epi16(weights[0]);
        __m512i upBefore = _mm512_set1_epi16(border);
        border = static_cast<std::int16_t>(border + weights[0]);
        __m512i carry = _mm512_set1_epi16(border);
        std::uint8_t* moves = v.moves->Rows[i - 1];
        for (int c = 0; c < Chunks; ++c) {
            const __m512i above = columns.Up[c];
            const __m512i diagonal =
                _mm512_add_epi16(ShiftInOne(scan, upBefore, above),
                                 _mm512_permutexvar_epi16(columns.Codes[c], weightRow));
            const __m512i fromAbove = _mm512_add_epi16(above, deletion);
            const __m512i rise = columns.Rise[c];
            const __m512i best = _mm512_sub_epi16(_mm512_min_epi16(diagonal, fromAbove), rise);
            const __m512i d =
                _mm512_add_epi16(_mm512_min_epi16(PrefixMin(scan, best), carry), rise);
            __m512i fromLeft = d;
            if constexpr (insertionDecides)
                fromLeft = _mm512_add_epi16(ShiftInOne(scan, carry, d), columns.Insertion[c]);
            const __m512i cost[4] = {d, diagonal, fromAbove, fromLeft};
            const __mmask32 isFirst = _mm512_cmpeq_epi16_mask(cost[static_cast<int>(first)], d);
            const __mmask32 isSecond = _mm512_cmpeq_epi16_mask(cost[static_cast<int>(second)], d);
            const __m512i p = _mm512_mask_blend_epi16(
                isFirst, _mm512_mask_blend_epi16(isSecond, thirdMove, secondMove), firstMove);
            // The row's bytes run past column n2 up to the chunk's end, inside the row.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(moves + c * Lanes),
                                _mm512_maskz_cvtepi16_epi8(AllLanes16, p));
            columns.Up[c] = d;
            upBefore = above;
            carry = _mm512_permutexvar_epi16(scan.LastLane, d);
        }
    }
    const int last = v.n2 - 1;
    return LaneValue(columns.Up[last / Lanes], last % Lanes);
}

template <int Rule> std::int32_t FillRowsOfWidth(const TPairView& v, const TFillPlan& plan) {
    static_assert(MaxChunks == 4 && MaxChunks * Lanes == MoveRowBytes);
    switch ((v.n2 + Lanes - 1) / Lanes) {
    case 1:
        return FillRows<Rule, 1>(v, plan);
    case 2:
        return FillRows<Rule, 2>(v, plan);
    case 3:
        return FillRows<Rule, 3>(v, plan);
    default:
        return FillRows<Rule, 4>(v, plan);
    }
}

} // namespace

bool ProcessorRunsAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

std::int32_t FillCellsAvx512(const TPairView& v, const TFillPlan& plan, TTieRule tieRule) {
    std::int32_t distance = 0;
    WithTieRule(tieRule, [&]<int Rule>() { distance = FillRowsOfWidth<Rule>(v, plan); });
    return distance;
}

#else

bool ProcessorRunsAvx512() {
    return false;
}

std::int32_t FillCellsAvx512(const TPairView&, const TFillPlan&, TTieRule) {
    return 0;
}

#endif

} // namespace varnik::fill
