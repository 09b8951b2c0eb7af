/*
 * Aligns one segment, two coded event sequences held in the analysis state, and adds the result to
 * the run's tallies. AlignSegment checks lengths, codes and tie rule, then works on raw pointers:
 * FillMatrices fills D, L and P, and TraceBack follows P from the far corner to the start,
 * counting pairs, deletions and insertions in AgreementCounts. The counts are not cleared here, so
 * successive segments add up. Matrices, display and the closing totals go to the notes sink.
 */
#include "Alignment.h"

#include "Errors.h"
#include "IntegerText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnik {
namespace {

// Weights may be of any sign and their sums wrap around in 32 bits, on purpose and well
// defined.
inline std::int32_t WrapAdd(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
}

// A tally at the largest 32-bit value goes on to the smallest; a plain signed increment would be
// undefined there.
inline void Increment(std::int32_t& count) {
    count = WrapAdd(count, 1);
}

// Raw views of the state's matrices, taken once the pair's bounds have been proven.
struct TPairView {
    int n1;
    int n2;
    const std::int32_t* a; // a[i], i = 1..n1
    const std::int32_t* b; // b[j], j = 1..n2
    // Row 0 holds the insertion weights and column 0 the deletion weights.
    const TCodeRowInts* w; // w[x].data()[y] = W[x][y]
    TEventRow* d;
    TEventRow* l;
    TEventRow* p;
};

// Cells on an edge can be reached in one way only, so their costs are running sums. The moves
// stored here also steer TraceBack: column 0 says deletion and row 0 insertion, which keeps either
// index from dropping below 0.
void FillBoundaries(const TPairView& v) {
    std::int32_t* d0 = v.d[0].data();
    std::int32_t* l0 = v.l[0].data();
    std::int32_t* p0 = v.p[0].data();
    for (int i = 1; i <= v.n1; ++i) {
        v.l[i].data()[0] = 0;
        v.p[i].data()[0] = MoveDeletion;
    }
    for (int j = 0; j <= v.n2; ++j) {
        l0[j] = 0;
        p0[j] = MoveInsertion;
    }
    d0[0] = 0;
    for (int i = 1; i <= v.n1; ++i)
        v.d[i].data()[0] = WrapAdd(v.d[i - 1].data()[0], v.w[v.a[i]].data()[0]);
    const std::int32_t* insertion = v.w[0].data();
    for (int j = 1; j <= v.n2; ++j)
        d0[j] = WrapAdd(d0[j - 1], insertion[v.b[j]]);
}

// The recurrence, specialised per tie order so the inner loop holds nothing else.
template <int First, int Second, int Third> void FillCells(const TPairView& v) {
    // The order matters: a cell reads the row above and its left neighbour, so both must be final
    // by then.
    const std::int32_t* insertion = v.w[0].data();
    for (int i = 1; i <= v.n1; ++i) {
        const std::int32_t* row = v.w[v.a[i]].data();
        const std::int32_t deletion = row[0];
        const std::int32_t* dUp = v.d[i - 1].data();
        std::int32_t* dHere = v.d[i].data();
        const std::int32_t* lUp = v.l[i - 1].data();
        std::int32_t* lHere = v.l[i].data();
        std::int32_t* pHere = v.p[i].data();
        for (int j = 1; j <= v.n2; ++j) {
            const int bj = v.b[j];
            // The position in this array is the move number used by the template arguments. If the
            // diagonal costs 3, deletion 5 and insertion 3, the order 1, 2, 3 takes the diagonal
            // and 3, 1, 2 the insertion.
            const std::int32_t cost[4] = {0, WrapAdd(dUp[j - 1], row[bj]),
                                          WrapAdd(dUp[j], deletion),
                                          WrapAdd(dHere[j - 1], insertion[bj])};
            int choice = First;
            std::int32_t best = cost[First];
            if (cost[Second] < best) {
                best = cost[Second];
                choice = Second;
            }
            if (cost[Third] < best) {
                best = cost[Third];
                choice = Third;
            }
            dHere[j] = best;
            if (choice == 1) {
                // L grows on each diagonal step, for equal and unequal codes alike.
                lHere[j] = lUp[j - 1] + 1;
                pHere[j] = MoveDiagonal;
            } else if (choice == 2) {
                lHere[j] = lUp[j];
                pHere[j] = MoveDeletion;
            } else {
                lHere[j] = lHere[j - 1];
                pHere[j] = MoveInsertion;
            }
        }
    }
}

void FillMatrices(const TPairView& v, int tieRule) {
    FillBoundaries(v);
    switch (tieRule) {
    case 0:
        FillCells<1, 2, 3>(v);
        break;
    case 1:
        FillCells<1, 3, 2>(v);
        break;
    case 2:
        FillCells<2, 1, 3>(v);
        break;
    default:
        FillCells<3, 1, 2>(v);
        break;
    }
    // The template arguments above repeat TieOrders by hand; changing the table alone stops the
    // build here.
    static_assert(TieOrders[0] == std::array<int, 3>{1, 2, 3} &&
                  TieOrders[1] == std::array<int, 3>{1, 3, 2} &&
                  TieOrders[2] == std::array<int, 3>{2, 1, 3} &&
                  TieOrders[3] == std::array<int, 3>{3, 1, 2});
}

// One column of the alignment display: code indexes, -1 where that file has no event.
struct TColumn {
    std::int32_t first;
    std::int32_t second;
};

// Follows P back from (n1, n2) to (0, 0), tallying every column; keeps the columns (in
// reverse order) when a display is wanted.
void TraceBack(const TPairView& v, TCountMatrix& counts, std::vector<TColumn>* columns) {
    // With events 3, 5 against 5 and a diagonal at P[2][1], the walk counts [5][5], moves to (1,
    // 0), where the boundary says deletion, counts [3][0] and stops. The columns come out last
    // first: (5, 5), then (3, -1).
    TCountRow* tally = counts.data();
    int i = v.n1;
    int j = v.n2;
    while (i > 0 || j > 0) {
        const int move = v.p[i].data()[j];
        if (move == MoveDeletion) {
            Increment(tally[v.a[i]].data()[0]);
            if (columns)
                columns->push_back({v.a[i], -1});
            --i;
        } else if (move == MoveInsertion) {
            Increment(tally[0].data()[v.b[j]]);
            if (columns)
                columns->push_back({-1, v.b[j]});
            --j;
        } else {
            Increment(tally[v.a[i]].data()[v.b[j]]);
            if (columns)
                columns->push_back({v.a[i], v.b[j]});
            --i;
            --j;
        }
    }
}

void PrintAlignment(const TAnalysisState& state, const std::vector<TColumn>& reversed,
                    int outputWidth, TNotesSink& notes) {
    notes.AppendLine("");
    std::string header = "Alignment ";
    header += state.SessionLabel[1];
    header += '.';
    AppendInteger(header, state.SegmentNumber);
    header += '.';
    header += state.SessionLabel[2];
    notes.AppendLine(header);

    // A width below 1 (only from a hand-edited store) would never advance.
    const std::size_t width = static_cast<std::size_t>(outputWidth >= 1 ? outputWidth : 80);
    const std::size_t count = reversed.size();
    std::string first, match, second;
    for (std::size_t start = 0; start < count; start += width) {
        first.clear();
        match.clear();
        second.clear();
        // At width 80, 170 columns give blocks of 80, 80 and 10; with no columns the header stands
        // alone.
        const std::size_t stop = std::min(count, start + width);
        for (std::size_t k = start; k < stop; ++k) {
            // The columns were collected from the end, so position k counts back from the last
            // entry.
            const TColumn& column = reversed[count - 1 - k];
            if (column.first < 0) {
                first += '-';
                match += ' ';
                second += state.Abbreviations[column.second];
            } else if (column.second < 0) {
                first += state.Abbreviations[column.first];
                match += ' ';
                second += '-';
            } else {
                // The mark compares abbreviations, while the tallies go by code index.
                const std::string& x = state.Abbreviations[column.first];
                const std::string& y = state.Abbreviations[column.second];
                first += x;
                match += x == y ? '|' : ':';
                second += y;
            }
        }
        notes.AppendLine(first);
        notes.AppendLine(match);
        notes.AppendLine(second);
    }
    notes.MarkNotesChanged();
}

// Codes serve as row and column numbers into weights and tallies read through raw pointers, so
// each must lie in 0..MaxCodes. Slot 0 of a sequence is not an event and is not checked.
void CheckCodes(const TEventRow& sequence, int length) {
    const std::int32_t* codes = sequence.data();
    for (int i = 1; i <= length; ++i) {
        if (codes[i] < 0 || codes[i] > MaxCodes)
            throw RangeError();
    }
}

} // namespace

// Both bounds are inclusive, as row 0 and column 0 are printed too: a pair of 2 and 3 events gives
// 3 lines of 4 numbers.
void PrintMatrix(const char* title, const TEventMatrix& matrix, int rows, int columns,
                 TNotesSink& notes) {
    notes.AppendLine(title);
    std::string line;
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

void AlignSegment(TAnalysisState& state, const TWeightMatrix& weights,
                  const TAnalysisOptions& options, TNotesSink& notes) {
    // Prove every bound of the pair once, so the recurrence needs no check per cell.
    const int n1 = state.SequenceLength[1];
    const int n2 = state.SequenceLength[2];
    if (n1 < 0 || n1 > MaxEvents || n2 < 0 || n2 > MaxEvents)
        throw RangeError();
    CheckCodes(state.Sequences[1], n1);
    CheckCodes(state.Sequences[2], n2);
    // FillMatrices would run an unknown rule as rule 3, so it is refused here, before a matrix or
    // tally is written.
    if (options.TieRule < 0 || options.TieRule >= static_cast<int>(TieOrders.size()))
        throw RangeError();

    const TPairView view{n1,
                         n2,
                         state.Sequences[1].data(),
                         state.Sequences[2].data(),
                         weights.data(),
                         state.DMatrix.data(),
                         state.LMatrix.data(),
                         state.PMatrix.data()};
    FillMatrices(view, options.TieRule);

    if (options.ShowDLPMatrices) {
        PrintMatrix("D matrix", state.DMatrix, n1, n2, notes);
        PrintMatrix("L matrix", state.LMatrix, n1, n2, notes);
        PrintMatrix("P matrix", state.PMatrix, n1, n2, notes);
    }

    if (options.ShowAlign) {
        std::vector<TColumn> columns;
        // Each step back lowers one index or both, so a path has at most n1 + n2 columns.
        columns.reserve(static_cast<std::size_t>(n1 + n2));
        TraceBack(view, state.AgreementCounts, &columns);
        PrintAlignment(state, columns, options.OutputWidth, notes);
    } else {
        TraceBack(view, state.AgreementCounts, nullptr);
    }

    std::string line = "LCS = ";
    // The far corner covers both whole sequences; for two empty ones it is cell (0, 0), where L
    // and D are both 0.
    AppendInteger(line, state.LMatrix[n1][n2]);
    notes.AppendLine(line);
    line = "GLD = ";
    AppendInteger(line, state.DMatrix[n1][n2]);
    notes.AppendLine(line);
}

} // namespace varnik
