// The band fill on AVX2: 8 columns of a row per register, in 32-bit lanes.
//
// Per chunk of columns j0..j0+7 of row i the diagonal candidate G[i-1][j-1] + gain and the
// one from above G[i-1][j] come from row i-1 (past that row's last stored cell G keeps its
// last value). The step from the left adds nothing to G, so the chain along the row is a
// prefix minimum: G[i][j] = min(carry, min over j0 <= j' <= j of min(diagonal, above)), the
// carry being G[i][j0-1]. Minima are exact, so G is the scalar loop's G, and the move is
// the first candidate in the tie order that reaches it, as the scalar loop chooses. The
// caller proves that every G and candidate of the session fits 32 bits.

#include "core/align/TimedBand.h"

#if defined(__x86_64__) || defined(__i386__)
#define VARNIK_BAND_X86 1
#include <immintrin.h>
#endif

#include <cstdint>

namespace varnik::timed {

#ifdef VARNIK_BAND_X86
namespace {

#define VARNIK_AVX2 __attribute__((target("avx2")))

constexpr int Lanes = 8;
static_assert(Lanes <= VectorSlack);

// Lanes 0..k-1 from zero, lane l from lane l-k.
template <int K> VARNIK_AVX2 inline __m256i ShiftUp(__m256i v) {
    const __m256i lowHalfUp = _mm256_permute2x128_si256(v, v, 0x08); // [0, v.low]
    if constexpr (K == 4)
        return lowHalfUp;
    else
        return _mm256_alignr_epi8(v, lowHalfUp, 16 - 4 * K);
}

// Lane 0 from before's last lane, lane k from v's lane k-1.
VARNIK_AVX2 inline __m256i ShiftInOne(__m256i before, __m256i v) {
    return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(before, v, 0x21), 12);
}

VARNIK_AVX2 inline __m256i BroadcastLast(__m256i v) {
    return _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7));
}

// The lanes shifted in are zero; or-ing INT32_MAX into them makes them infinite.
struct TInfinities {
    __m256i Below[3]; // INT32_MAX in lanes 0..2^step-1
};

VARNIK_AVX2 inline TInfinities MakeInfinities() {
    TInfinities inf;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int step = 0; step < 3; ++step)
        inf.Below[step] = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(1 << step), lane),
                                           _mm256_set1_epi32(INT32_MAX));
    return inf;
}

VARNIK_AVX2 inline __m256i PrefixMin(const TInfinities& inf, __m256i v) {
    v = _mm256_min_epi32(v, _mm256_or_si256(ShiftUp<1>(v), inf.Below[0]));
    v = _mm256_min_epi32(v, _mm256_or_si256(ShiftUp<2>(v), inf.Below[1]));
    return _mm256_min_epi32(v, _mm256_or_si256(ShiftUp<4>(v), inf.Below[2]));
}

// Cells from..from+7 of a stored row whose last stored cell is last (from >= 0); the cells
// past it read row[last], which G holds beyond the band, and nothing past it is touched:
// the row after it is being written.
VARNIK_AVX2 inline __m256i LoadClamped(const std::int32_t* row, int from, int last) {
    const int valid = last - from + 1;
    if (valid >= Lanes)
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + from));
    const __m256i tail = _mm256_set1_epi32(row[last]);
    if (valid <= 0)
        return tail;
    const __m256i kept =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(valid), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return _mm256_blendv_epi8(tail, _mm256_maskload_epi32(row + from, kept), kept);
}

// One gains row in four registers of eight codes each.
struct TGainRow {
    __m256i Part[4];
};

VARNIK_AVX2 inline TGainRow LoadGainRow(const std::int32_t* row) {
    TGainRow r;
    for (int k = 0; k < 4; ++k)
        r.Part[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8 * k));
    return r;
}

// The gains of eight codes 0..31: a permutation within each part, the part chosen by the
// code's upper bits.
VARNIK_AVX2 inline __m256i LookUp(const TGainRow& row, __m256i codes) {
    __m256i gain = _mm256_permutevar8x32_epi32(row.Part[0], codes);
    for (int k = 1; k < 4; ++k) {
        const __m256i inPart = _mm256_cmpgt_epi32(codes, _mm256_set1_epi32(8 * k - 1));
        gain = _mm256_blendv_epi8(gain, _mm256_permutevar8x32_epi32(row.Part[k], codes), inPart);
    }
    return gain;
}

template <int Rule>
VARNIK_AVX2 void FillRowVector(const TBand<std::int32_t>& band, int i, const TGainRow& gainRow,
                               const std::uint8_t* codes2, const TInfinities& inf) {
    constexpr TCandidate first = TieOrders[Rule][0];
    constexpr TCandidate second = TieOrders[Rule][1];
    const __m256i firstMove = _mm256_set1_epi32(MoveOf(first));
    const __m256i secondMove = _mm256_set1_epi32(MoveOf(second));
    const __m256i thirdMove = _mm256_set1_epi32(MoveOf(TieOrders[Rule][2]));

    const int lo = band.Lo[i];
    const int hi = band.Hi[i];
    const std::int32_t* above = band.Gain + band.RowStart[i - 1];
    const int aboveFirst = band.Lo[i - 1] - 1; // the column of above[0]
    const int aboveLast = band.Hi[i - 1] - aboveFirst;
    std::int32_t* out = band.Gain + band.RowStart[i];
    std::uint8_t* moves = band.Move + band.RowStart[i];
    const std::int32_t start = static_cast<std::int32_t>(band.Near(i - 1, lo - 1));
    out[0] = start;
    __m256i carry = _mm256_set1_epi32(start);
    for (int j0 = lo; j0 <= hi; j0 += Lanes) {
        // Columns past hi are worked out too and land in the next row's cells or the slack,
        // which are written over later or never read.
        const __m256i up = LoadClamped(above, j0 - aboveFirst, aboveLast);
        const __m256i upLeft = LoadClamped(above, j0 - 1 - aboveFirst, aboveLast);
        const __m256i codes = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(codes2 + (j0 - 1))));
        const __m256i diagonal = _mm256_add_epi32(upLeft, LookUp(gainRow, codes));
        const __m256i g = _mm256_min_epi32(PrefixMin(inf, _mm256_min_epi32(diagonal, up)), carry);
        const __m256i left = ShiftInOne(carry, g);
        const __m256i cost[4] = {g, diagonal, up, left};
        const __m256i isFirst = _mm256_cmpeq_epi32(cost[static_cast<int>(first)], g);
        const __m256i isSecond = _mm256_cmpeq_epi32(cost[static_cast<int>(second)], g);
        const __m256i p = _mm256_blendv_epi8(_mm256_blendv_epi8(thirdMove, secondMove, isSecond),
                                             firstMove, isFirst);
        const int cell = j0 - lo + 1;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + cell), g);
        const __m128i words =
            _mm_packs_epi32(_mm256_castsi256_si128(p), _mm256_extracti128_si256(p, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(moves + cell), _mm_packus_epi16(words, words));
        carry = BroadcastLast(g);
    }
}

template <int Rule>
VARNIK_AVX2 void FillRows(const TBand<std::int32_t>& band, const std::uint16_t* codes1, int n1,
                          const std::uint8_t* codes2, const TGains<std::int32_t>& gains,
                          int minVectorWidth) {
    const TInfinities inf = MakeInfinities();
    band.Gain[0] = 0; // row 0 keeps column 0 only
    for (int i = 1; i <= n1; ++i) {
        const std::int32_t* gainRow = gains.Row(codes1[i - 1]);
        if (band.Hi[i] - band.Lo[i] + 1 >= minVectorWidth)
            FillRowVector<Rule>(band, i, LoadGainRow(gainRow), codes2, inf);
        else
            FillRowScalar<Rule>(band, i, gainRow, codes2);
    }
}

} // namespace

void FillBandAvx2(const TBand<std::int32_t>& band, const std::uint16_t* codes1, int n1,
                  const std::uint8_t* codes2, const TGains<std::int32_t>& gains, TTieRule tieRule,
                  int minVectorWidth) {
    if (!gains.FitsVectorRows())
        throw RangeError();
    WithTieRule(tieRule, [&]<int Rule>() {
        FillRows<Rule>(band, codes1, n1, codes2, gains, minVectorWidth);
    });
}

#else

void FillBandAvx2(const TBand<std::int32_t>&, const std::uint16_t*, int, const std::uint8_t*,
                  const TGains<std::int32_t>&, TTieRule, int) {}

#endif

} // namespace varnik::timed
