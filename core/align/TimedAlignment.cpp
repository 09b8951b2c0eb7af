#include "core/align/TimedAlignment.h"

#include "core/align/AlignFill.h"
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

constexpr int ForbiddenDiagonalPreference(int tieRule) {
    // Where the diagonal may not be taken, the tie order still decides between the deletion
    // and the insertion: whichever of them it names first.
    for (TCandidate candidate : TieOrders[static_cast<std::size_t>(tieRule)]) {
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

constexpr std::uint8_t MoveOf(TCandidate candidate) {
    switch (candidate) {
    case TCandidate::Diagonal:
        return MoveDiagonal;
    case TCandidate::Deletion:
        return MoveDeletion;
    case TCandidate::Insertion:
        return MoveInsertion;
    }
    return MoveDiagonal;
}

// The least of the three candidates, the first in the rule's order among equals.
template <int Rule>
inline std::uint8_t Choose(std::int64_t diagonal, std::int64_t up, std::int64_t left,
                           std::int64_t& best) {
    constexpr auto order = TieOrders[Rule];
    const auto cost = [&](TCandidate candidate) {
        return candidate == TCandidate::Diagonal   ? diagonal
               : candidate == TCandidate::Deletion ? up
                                                   : left;
    };
    best = cost(order[0]);
    std::uint8_t move = MoveOf(order[0]);
    for (std::size_t k = 1; k < 3; ++k) {
        const std::int64_t c = cost(order[k]);
        if (c < best) {
            best = c;
            move = MoveOf(order[k]);
        }
    }
    return move;
}

using TGainTable = std::array<std::array<std::int64_t, MaxCodes + 1>, MaxCodes + 1>;

TGainTable GainsOf(const TWeightMatrix& w) {
    TGainTable gains{};
    for (int a = 0; a <= MaxCodes; ++a) {
        for (int b = 0; b <= MaxCodes; ++b) {
            gains[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
                std::int64_t{w[a][b]} - w[a][0] - w[0][b];
        }
    }
    return gains;
}

void CheckSequence(const TTimedSequenceView& s) {
    if (s.Codes.size() != s.Onsets.size() ||
        s.Codes.size() > static_cast<std::size_t>(INT32_MAX - 2))
        throw RangeError();
    for (std::uint8_t code : s.Codes) {
        if (code > MaxCodes)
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

// The cells of the band, laid out row after row, and reads of G anywhere in the matrix.
struct TBand {
    const std::int32_t* Lo;
    const std::int32_t* Hi;
    const std::int64_t* RowStart;
    std::int64_t* Gain;
    std::uint8_t* Move;

    // G[i][j] for j >= Lo(i) - 1.
    std::int64_t Near(int i, int j) const {
        return Gain[RowStart[i] + (std::min(j, Hi[i]) - (Lo[i] - 1))];
    }
    // G[i][j] for any j >= 0.
    std::int64_t Anywhere(int i, int j) const {
        if (j >= Lo[i] - 1)
            return Near(i, j);
        // The last row k <= i with Lo(k) - 1 <= j; row 0 (Lo = 1) always is one.
        const std::int32_t* k = std::upper_bound(Lo, Lo + i + 1, j + 1) - 1;
        return Near(static_cast<int>(k - Lo), j);
    }
};

template <int Rule>
void FillRows(const TBand& band, const TTimedSequenceView& first, const TTimedSequenceView& second,
              const TGainTable& gains) {
    const int n1 = static_cast<int>(first.Codes.size());
    band.Gain[0] = 0; // row 0 keeps column 0 only
    for (int i = 1; i <= n1; ++i) {
        const auto& gainRow = gains[first.Codes[static_cast<std::size_t>(i - 1)]];
        const int lo = band.Lo[i];
        const int hi = band.Hi[i];
        std::int64_t* out = band.Gain + band.RowStart[i];
        std::uint8_t* moves = band.Move + band.RowStart[i];
        std::int64_t left = band.Near(i - 1, lo - 1);
        out[0] = left;
        std::int64_t diagonalBase = left;
        for (int j = lo; j <= hi; ++j) {
            const std::int64_t up = band.Near(i - 1, j);
            const std::int64_t diagonal =
                diagonalBase + gainRow[second.Codes[static_cast<std::size_t>(j - 1)]];
            std::int64_t best = 0;
            const std::uint8_t move = Choose<Rule>(diagonal, up, left, best);
            out[j - lo + 1] = best;
            moves[j - lo + 1] = move;
            left = best;
            diagonalBase = up;
        }
    }
}

void FillBand(const TBand& band, const TTimedSequenceView& first, const TTimedSequenceView& second,
              const TGainTable& gains, int tieRule) {
    switch (tieRule) {
    case 0:
        FillRows<0>(band, first, second, gains);
        break;
    case 1:
        FillRows<1>(band, first, second, gains);
        break;
    case 2:
        FillRows<2>(band, first, second, gains);
        break;
    default:
        FillRows<3>(band, first, second, gains);
        break;
    }
}

void TraceBack(const TBand& band, const TTimedSequenceView& first, const TTimedSequenceView& second,
               int tieRule, TTimedAlignment& result) {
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
        const std::uint8_t a = i > 0 ? first.Codes[static_cast<std::size_t>(i - 1)] : 0;
        const std::uint8_t b = j > 0 ? second.Codes[static_cast<std::size_t>(j - 1)] : 0;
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

} // namespace

TTicks SecondsToTicks(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.2e12)
        throw RangeError();
    return static_cast<TTicks>(std::llround(seconds * TicksPerSecond));
}

TTimedAlignment TTimedAligner::Align(const TTimedSequenceView& first,
                                     const TTimedSequenceView& second, const TWeightMatrix& weights,
                                     int tieRule, TTicks tolerance) {
    if (tieRule < 0 || tieRule > 3 || tolerance < 0)
        throw RangeError();
    CheckSequence(first);
    CheckSequence(second);
    // Beyond every onset difference a larger tolerance changes nothing: clamp it so that
    // onset plus or minus tolerance stays within 64 bits.
    tolerance = std::min(tolerance, SecondsToTicks(2 * MaxSeconds));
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
    int lo = 1;
    int hi = 0;
    for (int i = 1; i <= n1; ++i) {
        const TTicks t = first.Onsets[static_cast<std::size_t>(i - 1)];
        while (lo <= n2 && second.Onsets[static_cast<std::size_t>(lo - 1)] < t - tolerance)
            ++lo;
        while (hi < n2 && second.Onsets[static_cast<std::size_t>(hi)] <= t + tolerance)
            ++hi;
        Lo_[static_cast<std::size_t>(i)] = lo;
        Hi_[static_cast<std::size_t>(i)] = hi;
        RowStart_[static_cast<std::size_t>(i) + 1] =
            RowStart_[static_cast<std::size_t>(i)] + (hi - lo + 2);
    }
    const std::size_t cells = static_cast<std::size_t>(RowStart_[rows]);
    Gain_.resize(cells);
    Move_.resize(cells);

    const TBand band{Lo_.data(), Hi_.data(), RowStart_.data(), Gain_.data(), Move_.data()};
    FillBand(band, first, second, GainsOf(weights), tieRule);

    TTimedAlignment result;
    result.BandCells = static_cast<std::int64_t>(cells) - static_cast<std::int64_t>(rows);
    TraceBack(band, first, second, tieRule, result);
    std::int64_t gld = band.Anywhere(n1, n2);
    for (std::uint8_t a : first.Codes)
        gld += weights[a][0];
    for (std::uint8_t b : second.Codes)
        gld += weights[0][b];
    result.Gld = gld;
    return result;
}

TTimedAlignment AlignTimed(const TTimedSequenceView& first, const TTimedSequenceView& second,
                           const TWeightMatrix& weights, int tieRule, TTicks tolerance) {
    TTimedAligner aligner;
    return aligner.Align(first, second, weights, tieRule, tolerance);
}

} // namespace varnik
