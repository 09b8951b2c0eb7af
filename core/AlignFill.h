#pragma once
// The D, L and P matrices of one pair of segments: the weighted edit distance recurrence
// with the tie rule's order of preference among equal candidates.

#include "AnalysisState.h"

#include <array>
#include <cstdint>

namespace varnik {

// Candidate moves in the tie orders: a diagonal step (match or substitution), a step from
// above (deletion) and a step from the left (insertion).
enum class TCandidate : int { Diagonal = 1, Deletion = 2, Insertion = 3 };

// Row r is the order in which tie rule r prefers the candidates; a later candidate replaces
// an earlier one only when strictly cheaper.
inline constexpr std::array<std::array<TCandidate, 3>, 4> TieOrders{{
    {TCandidate::Diagonal, TCandidate::Deletion, TCandidate::Insertion},
    {TCandidate::Diagonal, TCandidate::Insertion, TCandidate::Deletion},
    {TCandidate::Deletion, TCandidate::Diagonal, TCandidate::Insertion},
    {TCandidate::Insertion, TCandidate::Diagonal, TCandidate::Deletion},
}};

// Values stored in PMatrix.
enum TMove : int { MoveDeletion = 1, MoveInsertion = 2, MoveDiagonal = 3 };

// Raw views of one pair's sequences, weights and matrices, taken once its bounds have been
// proven (lengths 0..100, codes 0..25), so the recurrence needs no check per cell.
struct TPairView {
    int n1;
    int n2;
    const std::int32_t* a; // a[i], i = 1..n1
    const std::int32_t* b; // b[j], j = 1..n2
    const TCodeRowInts* w; // w[x].data()[y] = W[x][y]
    TEventRow* d;
    TEventRow* l;
    TEventRow* p;
};

// Fills D, L and P over rows 0..n1 and columns 0..n2 under tie rule 0..3.
void FillMatrices(const TPairView& view, int tieRule);

} // namespace varnik
