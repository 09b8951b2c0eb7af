#include "core/align/TimedAlignment.h"

#include "core/align/AlignFill.h"
#include "core/align/TimedBand.h"
#include "core/base/Errors.h"

#include <algorithm>
#include <array>
#include <cmath>

// How the band stands for the whole matrix.
//
// Let Del(i) be the summed deletion weights of observer 1's events 1..i and Ins(j) the summed
// insertion weights of observer 2's events 1..j. Every path from (0, 0) to (i, j) costs
// Del(i) + Ins(j) plus, for each diagonal step into a cell (x, y), its gain
// W[a(x)][b(y)] - W[a(x)][0] - W[0][b(y)]. So the least cost is D[i][j] = Del(i) + Ins(j) +
// G[i][j], where G[i][j] is the least sum of gains over the diagonal steps a path into (i, j)
// can take: G[i][j] = min(G[i-1][j], G[i][j-1], G[i-1][j-1] + gain) where a diagonal step is
// allowed, 0 on row and column 0. The three candidates of the recurrence differ from those of
// D by the same Del(i) + Ins(j), so they compare alike and the tie orders choose alike.
//
// Diagonal steps are allowed only in the cells (x, y) with Lo(x) <= y <= Hi(x). Hence:
// - right of the band, j >= Hi(i): no allowed cell of rows 1..i lies in columns Hi(i)+1..j
//   (Hi never decreases), so G[i][j] = G[i][Hi(i)];
// - left of it, j < Lo(i): row i has no allowed cell in columns 1..j, so G[i][j] = G[i-1][j].
// Row i therefore keeps its cells Lo(i)-1 .. Hi(i) (one more than its allowed cells; an empty
// row keeps the single cell Hi(i) = Lo(i)-1); any G[i][j] with j >= Lo(i)-1 is read from
// there, and one further left from the last row k <= i with Lo(k)-1 <= j. The fill of row i
// reads row i-1 only at columns >= Lo(i)-1 >= Lo(i-1)-1, so it never needs that search; the
// traceback, which may walk through cells outside the band, does.

namespace varnik {
namespace {

// Onsets beyond about 95,000 years are refused; with tolerances clamped to twice that, every
// onset plus or minus a tolerance stays within 64 bits.
constexpr double MaxSeconds = 3e12;

constexpr int ForbiddenDiagonalPreference(TTieRule tieRule) {
    // Where the diagonal may not be taken, the tie order still decides between the deletion
    // and the insertion: whichever of them it names first.
    for (TCandidate candidate : TieOrders[static_cast<std::size_t>(NumberOf(tieRule))]) {
        if (candidate == TCandidate::Deletion)
            return MoveDeletion;
        if (candidate == TCandidate::Insertion)
            return MoveInsertion;
    }
    return MoveDeletion;
}

std::uint8_t ChooseWithoutDiagonal(std::int64_t up, std::int64_t left, int preferred) {
    if (up < left)
        return MoveDeletion;
    if (left < up)
        return MoveInsertion;
    return static_cast<std::uint8_t>(preferred);
}

void CheckSequence(const TTimedSequenceView& s, int codeCount) {
    if (s.Codes.size() != s.Onsets.size() ||
        s.Codes.size() > static_cast<std::size_t>(INT32_MAX - 2))
        throw RangeError();
    for (TTimedCode code : s.Codes) {
        if (code > codeCount)
            throw RangeError();
    }
    const TTicks limit = SecondsToTicks(MaxSeconds);
    for (std::size_t k = 0; k < s.Onsets.size(); ++k) {
        if (s.Onsets[k] > limit || s.Onsets[k] < -limit)
            throw RangeError();
        if (k > 0 && s.Onsets[k] < s.Onsets[k - 1])
            throw RangeError();
    }
}

// Rows 1..n1 of the band: row(i, lo, hi) with observer 2's events lo..hi within the
// tolerance of observer 1's event i (hi = lo - 1 where none is).
template <typename TRow>
void ForEachBandRow(const TTimedSequenceView& first, const TTimedSequenceView& second,
                    TTicks tolerance, const TRow& row) {
    const int n1 = static_cast<int>(first.Codes.size());
    const int n2 = static_cast<int>(second.Codes.size());
    int lo = 1;
    int hi = 0;
    for (int i = 1; i <= n1; ++i) {
        const TTicks t = first.Onsets[static_cast<std::size_t>(i - 1)];
        while (lo <= n2 && second.Onsets[static_cast<std::size_t>(lo - 1)] < t - tolerance)
            ++lo;
        while (hi < n2 && second.Onsets[static_cast<std::size_t>(hi)] <= t + tolerance)
            ++hi;
        row(i, lo, hi);
    }
}

// Beyond every onset difference a larger tolerance changes nothing: clamped so that onset
// plus or minus tolerance stays within 64 bits.
TTicks ClampedTolerance(TTicks tolerance) {
    return std::min(tolerance, SecondsToTicks(2 * MaxSeconds));
}

using timed::TBand;
using timed::TGains;

// Below this many allowed cells a row costs less by the scalar loop than by the vector one
// (measured with bench/timed_bench on bands of about 2, 4 and 10 cells).
constexpr int MinVectorWidth = 4;

TGains<std::int64_t> GainsOf(const TCodeWeights& w) {
    const int k = w.CodeCount();
    TGains<std::int64_t> gains(k);
    for (int a = 0; a <= k; ++a) {
        std::int64_t* row = gains.Row(a);
        for (int b = 0; b <= k; ++b)
            row[b] = std::int64_t{w[a][b]} - w[a][0] - w[0][b];
    }
    return gains;
}

// Whether every G of the session and every candidate compared fits 32 bits. A path into any
// cell takes at most min(n1, n2) diagonal steps, so |G| <= min(n1, n2) * the largest |gain|,
// and a diagonal candidate adds one gain more.
bool FitsNarrowGains(const TGains<std::int64_t>& gains, int n1, int n2) {
    std::int64_t largest = 0;
    for (int a = 0; a <= gains.CodeCount(); ++a) {
        const std::int64_t* row = gains.Row(a);
        for (int b = 0; b <= gains.CodeCount(); ++b)
            largest = std::max(largest, row[b] < 0 ? -row[b] : row[b]);
    }
    const std::int64_t steps = std::int64_t{std::min(n1, n2)} + 1;
    return largest <= INT32_MAX / steps;
}

TGains<std::int32_t> NarrowGains(const TGains<std::int64_t>& wide) {
    TGains<std::int32_t> gains(wide.CodeCount());
    for (int a = 0; a <= wide.CodeCount(); ++a) {
        for (int b = 0; b < timed::GainRowEntries; ++b)
            gains.Row(a)[b] = static_cast<std::int32_t>(wide.Row(a)[b]);
    }
    return gains;
}

// The band on the vector path where the forced or fastest fill path is a vector one (an
// AVX-512 processor runs the AVX2 band fill).
bool VectorBandChosen() {
    return ChosenFillPath() != TFillPath::Scalar && FillPathSupported(TFillPath::Avx2);
}

// codes2: observer 2's codes, as bytes where the table has fewer than 256 codes (the inner
// loop reads them a cell at a time).
template <int Rule, typename TCode>
void FillRowsScalar(const TBand<std::int64_t>& band, const TTimedSequenceView& first,
                    const TCode* codes2, const TGains<std::int64_t>& gains) {
    const int n1 = static_cast<int>(first.Codes.size());
    band.Gain[0] = 0; // row 0 keeps column 0 only
    for (int i = 1; i <= n1; ++i) {
        timed::FillRowScalar<Rule>(band, i, gains.Row(first.Codes[static_cast<std::size_t>(i - 1)]),
                                   codes2);
    }
}

template <typename TCode>
void FillBandScalar(const TBand<std::int64_t>& band, const TTimedSequenceView& first,
                    const TCode* codes2, const TGains<std::int64_t>& gains, TTieRule tieRule) {
    WithTieRule(tieRule, [&]<int Rule>() { FillRowsScalar<Rule>(band, first, codes2, gains); });
}

template <typename TGain>
void TraceBack(const TBand<TGain>& band, const TTimedSequenceView& first,
               const TTimedSequenceView& second, TTieRule tieRule, TTimedAlignment& result) {
    const int preferred = ForbiddenDiagonalPreference(tieRule);
    int i = static_cast<int>(first.Codes.size());
    int j = static_cast<int>(second.Codes.size());
    result.Columns.clear();
    result.Columns.reserve(static_cast<std::size_t>(i) + static_cast<std::size_t>(j));
    while (i > 0 || j > 0) {
        std::uint8_t move = 0;
        if (i == 0)
            move = MoveInsertion;
        else if (j == 0)
            move = MoveDeletion;
        else if (j >= band.Lo[i] && j <= band.Hi[i])
            move = band.Move[band.RowStart[i] + (j - band.Lo[i] + 1)];
        else
            move =
                ChooseWithoutDiagonal(band.Anywhere(i - 1, j), band.Anywhere(i, j - 1), preferred);
        const TTimedCode a = i > 0 ? first.Codes[static_cast<std::size_t>(i - 1)] : 0;
        const TTimedCode b = j > 0 ? second.Codes[static_cast<std::size_t>(j - 1)] : 0;
        if (move == MoveDiagonal) {
            result.Columns.push_back({i, j, a, b, MoveDiagonal});
            --i;
            --j;
            ++result.Lcs;
        } else if (move == MoveDeletion) {
            result.Columns.push_back({i, 0, a, 0, MoveDeletion});
            --i;
        } else {
            result.Columns.push_back({0, j, 0, b, MoveInsertion});
            --j;
        }
    }
    std::reverse(result.Columns.begin(), result.Columns.end());
}

// The filled band's alignment and distance: G[n1][n2] plus every event's omission or
// commission weight.
template <typename TGain>
TTimedAlignment Outcome(const TBand<TGain>& band, const TTimedSequenceView& first,
                        const TTimedSequenceView& second, const TCodeWeights& weights,
                        TTieRule tieRule, std::int64_t bandCells) {
    TTimedAlignment result;
    result.BandCells = bandCells;
    TraceBack(band, first, second, tieRule, result);
    std::int64_t gld =
        band.Anywhere(static_cast<int>(first.Codes.size()), static_cast<int>(second.Codes.size()));
    for (TTimedCode a : first.Codes)
        gld += weights[a][0];
    for (TTimedCode b : second.Codes)
        gld += weights[0][b];
    result.Gld = gld;
    return result;
}

} // namespace

TTicks SecondsToTicks(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.2e12)
        throw RangeError();
    return static_cast<TTicks>(std::llround(seconds * TicksPerSecond));
}

TTimedAlignment TTimedAligner::Align(const TTimedSequenceView& first,
                                     const TTimedSequenceView& second, const TCodeWeights& weights,
                                     TTieRule tieRule, TTicks tolerance) {
    if (!TieRuleFromNumber(NumberOf(tieRule)) || tolerance < 0)
        throw RangeError();
    CheckSequence(first, weights.CodeCount());
    CheckSequence(second, weights.CodeCount());
    tolerance = ClampedTolerance(tolerance);
    const int n1 = static_cast<int>(first.Codes.size());
    const int n2 = static_cast<int>(second.Codes.size());

    const std::size_t rows = static_cast<std::size_t>(n1) + 1;
    Lo_.resize(rows);
    Hi_.resize(rows);
    RowStart_.resize(rows + 1);
    Lo_[0] = 1;
    Hi_[0] = 0;
    RowStart_[0] = 0;
    RowStart_[1] = 1;
    ForEachBandRow(first, second, tolerance, [&](int i, int lo, int hi) {
        Lo_[static_cast<std::size_t>(i)] = lo;
        Hi_[static_cast<std::size_t>(i)] = hi;
        RowStart_[static_cast<std::size_t>(i) + 1] =
            RowStart_[static_cast<std::size_t>(i)] + (hi - lo + 2);
    });
    const std::size_t cells = static_cast<std::size_t>(RowStart_[rows]);
    const std::int64_t bandCells =
        static_cast<std::int64_t>(cells) - static_cast<std::int64_t>(rows);

    const TGains<std::int64_t> gains = GainsOf(weights);
    if (VectorBandChosen() && gains.FitsVectorRows() && FitsNarrowGains(gains, n1, n2)) {
        constexpr std::size_t slack = timed::VectorSlack;
        Gain32_.resize(cells + slack);
        Move_.resize(cells + slack);
        NarrowCodes(second); // fewer than 32 codes (FitsVectorRows)
        const TBand<std::int32_t> band{Lo_.data(), Hi_.data(), RowStart_.data(), Gain32_.data(),
                                       Move_.data()};
        timed::FillBandAvx2(band, first.Codes.data(), n1, Codes2_.data(), NarrowGains(gains),
                            tieRule, MinVectorWidth);
        return Outcome(band, first, second, weights, tieRule, bandCells);
    }
    Gain_.resize(cells);
    Move_.resize(cells);
    const TBand<std::int64_t> band{Lo_.data(), Hi_.data(), RowStart_.data(), Gain_.data(),
                                   Move_.data()};
    if (gains.CodeCount() <= UINT8_MAX) {
        NarrowCodes(second);
        FillBandScalar(band, first, Codes2_.data(), gains, tieRule);
    } else {
        FillBandScalar(band, first, second.Codes.data(), gains, tieRule);
    }
    return Outcome(band, first, second, weights, tieRule, bandCells);
}

std::int64_t TimedBandCells(const TTimedSequenceView& first, const TTimedSequenceView& second,
                            TTicks tolerance) {
    if (tolerance < 0)
        throw RangeError();
    CheckSequence(first, INT32_MAX);
    CheckSequence(second, INT32_MAX);
    std::int64_t cells = 0;
    ForEachBandRow(first, second, ClampedTolerance(tolerance),
                   [&cells](int, int lo, int hi) { cells += hi - lo + 1; });
    return cells;
}

void TTimedAligner::NarrowCodes(const TTimedSequenceView& second) {
    Codes2_.assign(second.Codes.size() + timed::VectorSlack, 0);
    for (std::size_t j = 0; j < second.Codes.size(); ++j)
        Codes2_[j] = static_cast<std::uint8_t>(second.Codes[j]);
}

TTimedAlignment AlignTimed(const TTimedSequenceView& first, const TTimedSequenceView& second,
                           const TCodeWeights& weights, TTieRule tieRule, TTicks tolerance) {
    TTimedAligner aligner;
    return aligner.Align(first, second, weights, tieRule, tolerance);
}

} // namespace varnik
