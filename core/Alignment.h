#pragma once
// The alignment of one pair of segments by a weighted edit distance: fills the D, L and P
// matrices, traces one least-cost alignment back, tallies its columns in AgreementCounts
// and appends its Notes lines.

#include "AnalysisOptions.h"
#include "AnalysisState.h"
#include "NotesSink.h"

#include <array>

namespace varnik {

// Candidate moves: 1 diagonal (match or substitution), 2 from above (deletion), 3 from the
// left (insertion). Row r is the order in which tie rule r prefers them.
inline constexpr std::array<std::array<int, 3>, 4> TieOrders{{
    {1, 2, 3},
    {1, 3, 2},
    {2, 1, 3},
    {3, 1, 2},
}};

// Values stored in PMatrix.
enum TMove : int { MoveDeletion = 1, MoveInsertion = 2, MoveDiagonal = 3 };

// Aligns Sequences[1][1..SequenceLength[1]] with Sequences[2][1..SequenceLength[2]] using
// weights W. Appends (as options ask) the D, L and P matrices, the alignment display, and
// always "LCS = " and "GLD = ". Throws RangeError for a length outside 0..100, a code index
// outside 0..25 or a tie rule outside 0..3, before anything is written.
void AlignSegment(TAnalysisState& state, const TWeightMatrix& weights,
                  const TAnalysisOptions& options, TNotesSink& notes);

// The Notes lines of one matrix: its title, then rows 0..rows of columns 0..columns.
void PrintMatrix(const char* title, const TEventMatrix& matrix, int rows, int columns,
                 TNotesSink& notes);

} // namespace varnik
