/*
 * Finds the cheapest way to turn one sequence into the other by dynamic programming. FillMatrices
 * writes row 0 and column 0 first, since each inner cell reads its upper, left and upper-left
 * neighbours, then picks one FillCells instance by tie rule. D holds the costs, L the number of
 * diagonal steps on the chosen path and P the move into each cell.
 */
#include "AlignFill.h"

#include "WrapAdd.h"

namespace varnik {
namespace {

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
    // D[0][0] must be 0 before the sums start. Column 0 adds up deletions only: weights 2 and 3
    // for the first two events give 0, 2, 5. Row 0 does the same with insertions.
    d0[0] = 0;
    for (int i = 1; i <= v.n1; ++i)
        v.d[i].data()[0] = WrapAdd(v.d[i - 1].data()[0], v.w[v.a[i]].data()[0]);
    const std::int32_t* insertion = v.w[0].data();
    for (int j = 1; j <= v.n2; ++j)
        d0[j] = WrapAdd(d0[j - 1], insertion[v.b[j]]);
}

// The recurrence, specialised per tie order so the inner loop holds nothing else.
template <TCandidate First, TCandidate Second, TCandidate Third>
void FillCells(const TPairView& v) {
    constexpr int first = static_cast<int>(First);
    constexpr int second = static_cast<int>(Second);
    constexpr int third = static_cast<int>(Third);
    constexpr int diagonal = static_cast<int>(TCandidate::Diagonal);
    constexpr int deletion = static_cast<int>(TCandidate::Deletion);
    const std::int32_t* insertion = v.w[0].data();
    for (int i = 1; i <= v.n1; ++i) {
        const std::int32_t* row = v.w[v.a[i]].data();
        const std::int32_t deletionCost = row[0];
        const std::int32_t* dUp = v.d[i - 1].data();
        std::int32_t* dHere = v.d[i].data();
        const std::int32_t* lUp = v.l[i - 1].data();
        std::int32_t* lHere = v.l[i].data();
        std::int32_t* pHere = v.p[i].data();
        for (int j = 1; j <= v.n2; ++j) {
            const int bj = v.b[j];
            // Slot 0 is a filler, so that a TCandidate value is the index of its cost. With 4, 4
            // and 5 for diagonal, deletion and insertion, rule 0 keeps the diagonal and rule 2 the
            // deletion, because a tie does not replace the earlier choice.
            const std::int32_t cost[4] = {0, WrapAdd(dUp[j - 1], row[bj]),
                                          WrapAdd(dUp[j], deletionCost),
                                          WrapAdd(dHere[j - 1], insertion[bj])};
            int choice = first;
            std::int32_t best = cost[first];
            if (cost[second] < best) {
                best = cost[second];
                choice = second;
            }
            if (cost[third] < best) {
                best = cost[third];
                choice = third;
            }
            dHere[j] = best;
            if (choice == diagonal) {
                lHere[j] = lUp[j - 1] + 1;
                pHere[j] = MoveDiagonal;
            } else if (choice == deletion) {
                lHere[j] = lUp[j];
                pHere[j] = MoveDeletion;
            } else {
                lHere[j] = lHere[j - 1];
                pHere[j] = MoveInsertion;
            }
        }
    }
}

template <int Rule> void FillCellsForRule(const TPairView& v) {
    FillCells<TieOrders[Rule][0], TieOrders[Rule][1], TieOrders[Rule][2]>(v);
}

} // namespace

void FillMatrices(const TPairView& view, int tieRule) {
    FillBoundaries(view);
    switch (tieRule) {
    case 0:
        FillCellsForRule<0>(view);
        break;
    case 1:
        FillCellsForRule<1>(view);
        break;
    case 2:
        FillCellsForRule<2>(view);
        break;
    // Takes rule 3 and also a value outside 0..3, so the range has to be checked before the call.
    default:
        FillCellsForRule<3>(view);
        break;
    }
}

} // namespace varnik
