#pragma once
// The alignment of one whole timed session: the weighted edit distance of the segment
// alignment, with the same weights and tie orders, and one rule added: two events may be
// paired (a match or a substitution) only when their onsets lie at most the tolerance apart.
// Anything else is an omission and a commission.
//
// Because both observers' events are in order of onset, the events of observer 2 that an
// event of observer 1 may be paired with form one run of indexes [Lo(i), Hi(i)], and both
// ends only move forward with i. Only those cells are filled: memory and time grow with the
// session's length times the number of events within the tolerance, never with its square.
// Every other cell can only be entered by a deletion or an insertion, and its cost follows
// from the filled ones (see FillBand in the .cpp), so the distance, the moves and the
// alignment traced back are those of the fill over the whole matrix.

#include "core/base/CodeMatrix.h"
#include "core/state/AnalysisOptions.h"

#include <cstdint>
#include <span>
#include <vector>

namespace varnik {

// Onsets and tolerances on an integer clock of microseconds, so that "at most T apart" is
// decided exactly: a difference of exactly T pairs.
using TTicks = std::int64_t;
constexpr double TicksPerSecond = 1'000'000.0;

// Seconds rounded to the nearest microsecond (halves away from zero). Throws RangeError for
// a value that is not finite or lies beyond about 292,000 years.
TTicks SecondsToTicks(double seconds);

// A code index of a timed session: 0..K of a code table of any size up to 65,535 codes.
using TTimedCode = std::uint16_t;

// One observer's events in one session: code indexes 1..K and onsets, in order of onset
// (equal onsets allowed).
struct TTimedSequenceView {
    std::span<const TTimedCode> Codes;
    std::span<const TTicks> Onsets;
};

// One column of a timed alignment. Event1 and Event2 are 1-based event indexes, 0 where that
// observer has no event in the column; First and Second the code indexes there (0, nil,
// where there is no event); Move is a TMove of core/align/AlignFill.h.
struct TTimedColumn {
    std::int32_t Event1;
    std::int32_t Event2;
    TTimedCode First;
    TTimedCode Second;
    std::uint8_t Move;
};

struct TTimedAlignment {
    std::vector<TTimedColumn> Columns; // in time order, first column first
    std::int64_t Lcs = 0;              // diagonal columns: matches and substitutions
    std::int64_t Gld = 0;              // the weighted distance, summed without wrapping
    std::int64_t BandCells = 0;        // cells filled: pairs of events within the tolerance
};

// Fills the band (by the vector path where the processor has one, the code table has fewer
// than 32 codes and the session's gains fit its lanes; the same result on every path) and
// traces one least-cost alignment back.
// Keeps its buffers between sessions, so aligning many sessions allocates only when one is
// larger than any before.
class TTimedAligner {
public:
    // weights: over codes 0..K. Throws RangeError for a code index above K, a tie rule that
    // names none, a negative tolerance, onsets out of order, or a sequence whose codes and
    // onsets differ in number.
    TTimedAlignment Align(const TTimedSequenceView& first, const TTimedSequenceView& second,
                          const TCodeWeights& weights, TTieRule tieRule, TTicks tolerance);

private:
    // Observer 2's codes as bytes into Codes2_, with the slack a vector path reads past them;
    // for a table of fewer than 256 codes.
    void NarrowCodes(const TTimedSequenceView& second);

    std::vector<std::int32_t> Lo_;       // per row: first column within the tolerance
    std::vector<std::int32_t> Hi_;       // per row: last column within the tolerance
    std::vector<std::int64_t> RowStart_; // per row: where its stored cells begin
    std::vector<std::int64_t> Gain_;     // stored cells (see the .cpp)
    std::vector<std::int32_t> Gain32_;   // the same on the vector path, where G fits 32 bits
    std::vector<std::uint8_t> Codes2_;   // observer 2's codes as bytes, and slack
    std::vector<std::uint8_t> Move_;     // the move into each stored cell but the first
};

// The cells an alignment of the two would fill (its BandCells), counted without filling:
// for what a fill will cost before it is made. Throws as TTimedAligner::Align.
std::int64_t TimedBandCells(const TTimedSequenceView& first, const TTimedSequenceView& second,
                            TTicks tolerance);

// The same with buffers of its own, for a single session.
TTimedAlignment AlignTimed(const TTimedSequenceView& first, const TTimedSequenceView& second,
                           const TCodeWeights& weights, TTieRule tieRule, TTicks tolerance);

} // namespace varnik
