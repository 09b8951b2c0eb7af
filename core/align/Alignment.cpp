#include "core/align/Alignment.h"

#include "core/align/AlignmentDisplay.h"
#include "core/align/ColumnTallies.h"
#include "core/base/Errors.h"
#include "core/base/IntegerText.h"
#include "core/base/WrapAdd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace varnik {
namespace {

// Follows P back from (n1, n2) to (0, 0), writing the columns from the back of the array
// (the last column first) and moving them to its front at the end. Down column 0 every
// move is a deletion and along row 0 an insertion, so moveAt is asked only for i, j >= 1.
// The branches on the move cost less than a branchless step that waits on the load before.
template <typename TMoveAt>
void TraceBack(const TPairView& v, TMoveAt moveAt, TSegmentAlignment& alignment) {
    // Each step lowers i, j or both, so a path has at most n1 + n2 columns. With both lengths at
    // most MaxEvents, writing backwards cannot pass the front of the 2 * MaxEvents array.
    TAlignedColumn* const end = alignment.Columns.data() + alignment.Columns.size();
    TAlignedColumn* column = end;
    // The narrowing loses nothing, because CheckCodes has already held the codes to 0..MaxCodes.
    const auto code = [](std::int32_t c) { return static_cast<std::uint8_t>(c); };
    int lcs = 0;
    int i = v.n1;
    int j = v.n2;
    while (i > 0 && j > 0) {
        const int move = moveAt(i, j);
        if (move == MoveDiagonal) {
            *--column = {code(v.a[i--]), code(v.b[j--]), MoveDiagonal};
            ++lcs;
        } else if (move == MoveDeletion) {
            *--column = {code(v.a[i--]), 0, MoveDeletion};
        } else {
            *--column = {0, code(v.b[j--]), MoveInsertion};
        }
    }
    // At most one of these two loops runs, since the loop above ends as soon as i or j is 0. If
    // one sequence is empty, the whole alignment comes from here.
    for (; i > 0; --i)
        *--column = {code(v.a[i]), 0, MoveDeletion};
    for (; j > 0; --j)
        *--column = {0, code(v.b[j]), MoveInsertion};
    // For n1 = 3, n2 = 2 and one diagonal step there are 4 columns: they lie in the last 4 places
    // of the array and move to places 0..3.
    alignment.ColumnCount = static_cast<int>(end - column);
    alignment.Lcs = lcs;
    // Source and destination overlap once more than half the array is used, so memcpy would not
    // do.
    std::memmove(alignment.Columns.data(), column,
                 static_cast<std::size_t>(alignment.ColumnCount) * sizeof(TAlignedColumn));
}

// Reads entries 1..length, as events are numbered from 1. The length must already be known to fit
// the row, since the pointer access is unchecked.
void CheckCodes(const TEventRow& sequence, int length) {
    const std::int32_t* codes = sequence.data();
    for (int i = 1; i <= length; ++i) {
        if (codes[i] < 0 || codes[i] > MaxCodes)
            throw RangeError();
    }
}

// Labels A and B with segment number 3 give "Alignment A.3.B".
std::string AlignmentHeader(const TAnalysisState& state) {
    std::string header = "Alignment ";
    header += state.SessionLabel[1];
    header += '.';
    AppendInteger(header, state.SegmentNumber);
    header += '.';
    header += state.SessionLabel[2];
    return header;
}

void PrintAlignment(const TAnalysisState& state, std::span<const TAlignedColumn> columns,
                    int outputWidth, TNotesSink& notes) {
    const std::span<const std::string> abbreviations(state.Abbreviations.data(),
                                                     decltype(state.Abbreviations)::Size);
    PrintAlignmentDisplay(AlignmentHeader(state), columns, abbreviations, outputWidth, notes);
}

// The Notes lines of one matrix: its title, then rows 0..rows of columns 0..columns.
void PrintMatrix(const char* title, const TEventMatrix& matrix, int rows, int columns,
                 TNotesSink& notes) {
    notes.AppendLine(title);
    std::string line;
    // Both bounds are inclusive so that border row 0 and column 0 appear: 2 rows and 3 columns
    // print 3 lines of 4 numbers.
    for (int i = 0; i <= rows; ++i) {
        line.clear();
        const TEventRow& row = matrix[i];
        for (int j = 0; j <= columns; ++j) {
            if (j > 0)
                line += ' ';
            AppendInteger(line, row[j]);
        }
        notes.AppendLine(line);
    }
    notes.MarkNotesChanged();
}

} // namespace

TSegmentAlignment AlignSegment(TAnalysisState& state, const TWeightMatrix& weights,
                               TTieRule tieRule) {
    // Makes a new plan on each call. A caller with many pairs under the same weights can make the
    // plan once and use the overload below.
    return AlignSegment(state, weights, tieRule, PlanFill(weights, true));
}

TSegmentAlignment AlignSegment(TAnalysisState& state, const TWeightMatrix& weights,
                               TTieRule tieRule, const TFillPlan& plan) {
    // Prove every bound of the pair once, so the recurrence needs no check per cell.
    const int n1 = state.SequenceLength[1];
    const int n2 = state.SequenceLength[2];
    if (n1 < 0 || n1 > MaxEvents || n2 < 0 || n2 > MaxEvents)
        throw RangeError();
    // Must follow the length check, since the lengths bound how far these reads go.
    CheckCodes(state.Sequences[1], n1);
    CheckCodes(state.Sequences[2], n2);

    TMoveRows moves; // left unset: the fill writes every byte the traceback reads
    // The view borrows the state's rows and the local moves, so it must not outlive this call. The
    // returned alignment holds copies of the codes and no pointer into either.
    const TPairView view{n1,
                         n2,
                         state.Sequences[1].data(),
                         state.Sequences[2].data(),
                         weights.data(),
                         state.DMatrix.data(),
                         state.LMatrix.data(),
                         state.PMatrix.data(),
                         &moves};
    TSegmentAlignment alignment;
    alignment.Gld = FillMatrices(view, tieRule, plan);
    // The traceback must read where this plan's fill wrote its moves, or it would follow unset
    // bytes or an earlier pair's P. The two layouts differ by one: the move into cell (1, 1) is
    // moves.Rows[0][0] but P[1][1].
    if (FillsMoveBytes(plan))
        TraceBack(
            view, [&moves](int i, int j) { return moves.Rows[i - 1][j - 1]; }, alignment);
    else
        TraceBack(
            view, [&view](int i, int j) { return view.p[i].data()[j]; }, alignment);
    return alignment;
}

void AddTallies(TCountMatrix& counts, const TSegmentAlignment& alignment) {
    AddColumnTallies(counts, alignment.Aligned());
}

void PrintSegmentNotes(const TAnalysisState& state, const TSegmentAlignment& alignment,
                       const TAnalysisOptions& options, TNotesSink& notes) {
    const int n1 = state.SequenceLength[1];
    const int n2 = state.SequenceLength[2];
    // The matrices come from the state, not from the alignment, so they belong to this pair only
    // if its plan filled them and no later fill has replaced them.
    if (options.ShowDLPMatrices) {
        PrintMatrix("D matrix", state.DMatrix, n1, n2, notes);
        PrintMatrix("L matrix", state.LMatrix, n1, n2, notes);
        PrintMatrix("P matrix", state.PMatrix, n1, n2, notes);
    }
    if (options.ShowAlign)
        PrintAlignment(state, alignment.Aligned(), options.OutputWidth, notes);

    std::string line = "LCS = ";
    AppendInteger(line, alignment.Lcs);
    notes.AppendLine(line);
    line = "GLD = ";
    AppendInteger(line, alignment.Gld);
    notes.AppendLine(line);
}

} // namespace varnik
