#pragma once
// The band of a timed alignment (TimedAlignment.cpp says how it stands for the whole
// matrix): its cells laid out row after row, reads of G anywhere in the matrix, and the
// recurrence over one row. Shared by the scalar fill and the vector one
// (TimedBandAvx2.cpp), which fills wide rows a chunk of columns at a time and leaves the
// narrow ones to the same scalar loop.

#include "core/align/AlignFill.h"
#include "core/base/Limits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnik::timed {

// The stored cells hold G in Gain (64-bit, or 32-bit for a session whose every G and
// candidate is proven to fit) and the move into each stored cell but a row's first in Move.
template <typename TGain> struct TBand {
    const std::int32_t* Lo;
    const std::int32_t* Hi;
    const std::int64_t* RowStart;
    TGain* Gain;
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

// The gain of a diagonal step by the codes it pairs: row a holds W[a][b] - W[a][0] - W[0][b]
// for b = 0..K, then zeros up to at least 32 entries, so a vector path looks a row up by
// permutation while K is below 32.
constexpr int GainRowEntries = 32;
template <typename TGain> class TGains {
public:
    explicit TGains(int codeCount)
        : codeCount_(codeCount), stride_(std::max(GainRowEntries, codeCount + 1)),
          cells_(static_cast<std::size_t>(codeCount + 1) * static_cast<std::size_t>(stride_)) {}

    int CodeCount() const { return codeCount_; }
    // Whether every row fits the GainRowEntries a vector path looks up.
    bool FitsVectorRows() const { return codeCount_ < GainRowEntries; }
    TGain* Row(int a) { return cells_.data() + Offset(a); }
    const TGain* Row(int a) const { return cells_.data() + Offset(a); }

private:
    std::size_t Offset(int a) const {
        return static_cast<std::size_t>(a) * static_cast<std::size_t>(stride_);
    }
    int codeCount_;
    int stride_;
    std::vector<TGain> cells_;
};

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

// The least of the three candidates, the first in the rule's order among equals; Rule is a
// tie rule's number, given by WithTieRule.
template <int Rule, typename TGain>
inline std::uint8_t Choose(TGain diagonal, TGain up, TGain left, TGain& best) {
    constexpr auto order = TieOrders[Rule];
    const auto cost = [&](TCandidate candidate) {
        return candidate == TCandidate::Diagonal   ? diagonal
               : candidate == TCandidate::Deletion ? up
                                                   : left;
    };
    best = cost(order[0]);
    std::uint8_t move = MoveOf(order[0]);
    for (std::size_t k = 1; k < 3; ++k) {
        const TGain c = cost(order[k]);
        if (c < best) {
            best = c;
            move = MoveOf(order[k]);
        }
    }
    return move;
}

// Row i >= 1 of the band from row i - 1: its cells Lo(i)-1 .. Hi(i). gainRow is the gains
// row of observer 1's event i, codes2[j - 1] observer 2's code of event j.
template <int Rule, typename TGain, typename TCode>
inline void FillRowScalar(const TBand<TGain>& band, int i, const TGain* gainRow,
                          const TCode* codes2) {
    const int lo = band.Lo[i];
    const int hi = band.Hi[i];
    TGain* out = band.Gain + band.RowStart[i];
    std::uint8_t* moves = band.Move + band.RowStart[i];
    // Row i - 1 as Near reads it, its bounds held in locals: the stores of row i could
    // otherwise be taken to move them.
    const TGain* above = band.Gain + band.RowStart[i - 1];
    const int aboveFirst = band.Lo[i - 1] - 1;
    const int aboveLast = band.Hi[i - 1];
    TGain left = above[std::min(lo - 1, aboveLast) - aboveFirst];
    out[0] = left;
    TGain diagonalBase = left;
    for (int j = lo; j <= hi; ++j) {
        const TGain up = above[std::min(j, aboveLast) - aboveFirst];
        const TGain diagonal = diagonalBase + gainRow[codes2[j - 1]];
        TGain best = 0;
        const std::uint8_t move = Choose<Rule>(diagonal, up, left, best);
        out[j - lo + 1] = best;
        moves[j - lo + 1] = move;
        left = best;
        diagonalBase = up;
    }
}

// The whole band on 32-bit gains, rows of at least minVectorWidth allowed cells by AVX2 and
// the others by FillRowScalar; Gain and Move must have room for 8 cells past the band's
// last, and codes2 for 8 codes past observer 2's last. Only on a processor that runs AVX2,
// for gains whose rows fit a vector (FitsVectorRows).
void FillBandAvx2(const TBand<std::int32_t>& band, const std::uint16_t* codes1, int n1,
                  const std::uint8_t* codes2, const TGains<std::int32_t>& gains, TTieRule tieRule,
                  int minVectorWidth);

// How far a vector path's writes and reads may run past the band and past observer 2's codes.
constexpr int VectorSlack = 8;

} // namespace varnik::timed
