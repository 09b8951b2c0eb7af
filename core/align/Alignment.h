#pragma once
// The alignment of one pair of segments by a weighted edit distance: the D, L and P
// matrices are filled, one least-cost alignment is traced back and returned as a value.
// Tallying it and writing its Notes lines are separate steps over that value.

#include "core/align/AlignFill.h"
#include "core/base/NotesSink.h"
#include "core/state/AnalysisOptions.h"
#include "core/state/AnalysisState.h"

#include <array>
#include <cstdint>
#include <span>

namespace varnik {

// One column of an alignment: the code index each file has there, 0 (nil) where that file
// has no event; Move tells which (the nil code can then never be mistaken for an event).
struct TAlignedColumn {
    std::uint8_t First;
    std::uint8_t Second;
    std::uint8_t Move; // TMove
};

// What one pair of segments aligned to. Fixed size (a pair has at most 200 columns), so
// aligning allocates nothing.
struct TSegmentAlignment {
    std::array<TAlignedColumn, 2 * MaxEvents> Columns;
    int ColumnCount = 0;
    int Lcs = 0;          // diagonal columns: matches and substitutions
    std::int32_t Gld = 0; // the weighted distance D[n1][n2]

    std::span<const TAlignedColumn> Aligned() const {
        return {Columns.data(), static_cast<std::size_t>(ColumnCount)};
    }
};

// Aligns Sequences[1][1..SequenceLength[1]] with Sequences[2][1..SequenceLength[2]] using
// weights W under tie rule 0..3; the D, L and P matrices of the state hold the fill after.
// Throws RangeError for a length outside 0..100, a code index outside 0..25 or a tie rule
// outside 0..3, before anything is changed.
TSegmentAlignment AlignSegment(TAnalysisState& state, const TWeightMatrix& weights,
                               TTieRule tieRule);

// The same by a fill plan made for weights (PlanFill): L is left as it was unless the plan
// fills it, and a plan for a vector path (FillsMoveBytes) leaves all three matrices as they
// were.
TSegmentAlignment AlignSegment(TAnalysisState& state, const TWeightMatrix& weights,
                               TTieRule tieRule, const TFillPlan& plan);

// Adds every column of the alignment to the tallies, [file-1 code][file-2 code], nil 0.
void AddTallies(TCountMatrix& counts, const TSegmentAlignment& alignment);

// The Notes lines of one aligned pair, as options ask: the D, L and P matrices (from the
// state), the alignment display under the header of the current session labels and
// segment number, and always "LCS = " and "GLD = ".
void PrintSegmentNotes(const TAnalysisState& state, const TSegmentAlignment& alignment,
                       const TAnalysisOptions& options, TNotesSink& notes);

} // namespace varnik
