/*
 * Settles how a pair's edit distance matrices are filled, and does the scalar fill itself.
 * PlanFill runs once per weight matrix and fixes the path and the narrow weight tables.
 * FillMatrices then takes that plan with each pair and hands the pair to a vector path, sums a
 * border when one side is empty, or runs the scalar recurrence. The recurrence reads row 0 and
 * column 0, so FillBoundaries has to come before it. A forced path is kept in one static and read
 * when a plan is made, so forcing leaves existing plans as they are.
 */
#include "core/align/AlignFill.h"

#include "core/align/AlignFillPaths.h"
#include "core/base/WrapAdd.h"

namespace varnik {
namespace {

// The recurrence, specialised per tie order (and on whether L is kept) so the inner loop
// holds nothing else.
template <TCandidate First, TCandidate Second, TCandidate Third, bool FillL>
void FillCells(const TPairView& v) {
    constexpr int first = static_cast<int>(First);
    constexpr int second = static_cast<int>(Second);
    constexpr int third = static_cast<int>(Third);
    constexpr int diagonal = static_cast<int>(TCandidate::Diagonal);
    constexpr int deletion = static_cast<int>(TCandidate::Deletion);
    const std::int32_t* insertion = v.w[0].data();
    // Rows go down and columns go right because a cell reads the row above and the cell just
    // written to its left.
    for (int i = 1; i <= v.n1; ++i) {
        const std::int32_t* row = v.w[v.a[i]].data();
        const std::int32_t deletionCost = row[0];
        const std::int32_t* dUp = v.d[i - 1].data();
        std::int32_t* dHere = v.d[i].data();
        std::int32_t* pHere = v.p[i].data();
        // Without L these stay null; the if constexpr branches below then leave out every use of
        // them.
        const std::int32_t* lUp = FillL ? v.l[i - 1].data() : nullptr;
        std::int32_t* lHere = FillL ? v.l[i].data() : nullptr;
        for (int j = 1; j <= v.n2; ++j) {
            const int bj = v.b[j];
            // Slot 0 is a filler, so that a TCandidate's value, 1 to 3, indexes its own cost.
            const std::int32_t cost[4] = {0, WrapAdd(dUp[j - 1], row[bj]),
                                          WrapAdd(dUp[j], deletionCost),
                                          WrapAdd(dHere[j - 1], insertion[bj])};
            int choice = first;
            std::int32_t best = cost[first];
            // Under rule 2 (deletion, diagonal, insertion), costs of 3 for deletion, 3 for
            // diagonal and 4 for insertion keep deletion, since 3 < 3 is false; an insertion cost
            // of 2 would win.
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
                // L counts the diagonal moves on the chosen path, so only this move adds 1; the
                // other two copy their source cell's count.
                if constexpr (FillL)
                    lHere[j] = lUp[j - 1] + 1;
                pHere[j] = MoveDiagonal;
            } else if (choice == deletion) {
                if constexpr (FillL)
                    lHere[j] = lUp[j];
                pHere[j] = MoveDeletion;
            } else {
                if constexpr (FillL)
                    lHere[j] = lHere[j - 1];
                pHere[j] = MoveInsertion;
            }
        }
    }
}

template <int Rule, bool FillL> void FillCellsForRule(const TPairView& v) {
    FillCells<TieOrders[Rule][0], TieOrders[Rule][1], TieOrders[Rule][2], FillL>(v);
}

template <bool FillL> void FillCellsScalar(const TPairView& v, TTieRule tieRule) {
    WithTieRule(tieRule, [&]<int Rule>() { FillCellsForRule<Rule, FillL>(v); });
}

// Every weight, W[0][0] included: an unchecked run may align the nil code.
bool WeightsFitNarrowLanes(const TWeightMatrix& weights) {
    // The bound keeps 16-bit lanes exact: 200 moves of 127 make 25400, and a 32-column chunk of
    // insertion weights adds 4064, giving 29464, below 32767.
    for (int x = 0; x <= MaxCodes; ++x) {
        const std::int32_t* row = weights[x].data();
        for (int y = 0; y <= MaxCodes; ++y) {
            if (row[y] < -127 || row[y] > 127)
                return false;
        }
    }
    return true;
}

// Call only once WeightsFitNarrowLanes has passed, or the casts to 16 and 8 bits could change a
// weight.
void FillNarrowTables(const TWeightMatrix& weights, TFillPlan& plan) {
    for (int x = 0; x <= MaxCodes; ++x) {
        for (int y = 0; y < 32; ++y) {
            const std::int32_t value = y <= MaxCodes ? weights[x][y] : 0;
            plan.Weights16[x][y] = static_cast<std::int16_t>(value);
            plan.Weights8[x][y] = static_cast<std::int8_t>(value);
        }
    }
}

// D[n1][n2] of a pair in which one side is empty: the sum down the other side's border.
std::int32_t BorderDistance(const TPairView& v) {
    // At most one loop runs, and two empty sides give 0. With n1 = 0 and insertion weights 2 and 3
    // the result is 5.
    std::int32_t sum = 0;
    for (int i = 1; i <= v.n1; ++i)
        sum = WrapAdd(sum, v.w[v.a[i]].data()[0]);
    const std::int32_t* insertion = v.w[0].data();
    for (int j = 1; j <= v.n2; ++j)
        sum = WrapAdd(sum, insertion[v.b[j]]);
    return sum;
}

// Empty means that no path is forced. The reference lets ForceFillPath write the same object that
// ChosenFillPath reads.
std::optional<TFillPath>& ForcedPath() {
    static std::optional<TFillPath> forced;
    return forced;
}

} // namespace

bool FillPathSupported(TFillPath path) {
    switch (path) {
    case TFillPath::Avx2:
        return fill::ProcessorRunsAvx2();
    case TFillPath::Avx512:
        return fill::ProcessorRunsAvx512();
    case TFillPath::WasmSimd:
        return fill::BuiltForWasmSimd();
    default:
        return true;
    }
}

TFillPath FastestFillPath() {
    // Tried in order of preference, once per process, at the first call.
    static const TFillPath fastest = FillPathSupported(TFillPath::Avx512)     ? TFillPath::Avx512
                                     : FillPathSupported(TFillPath::Avx2)     ? TFillPath::Avx2
                                     : FillPathSupported(TFillPath::WasmSimd) ? TFillPath::WasmSimd
                                                                              : TFillPath::Scalar;
    return fastest;
}

TFillPath ChosenFillPath() {
    return ForcedPath().value_or(FastestFillPath());
}

bool ForceFillPath(std::optional<TFillPath> path) {
    if (path && !FillPathSupported(*path))
        return false;
    ForcedPath() = path;
    return true;
}

TFillPlan PlanFill(const TWeightMatrix& weights, bool fillL) {
    TFillPlan plan;
    plan.FillL = fillL;
    plan.Path = ChosenFillPath();
    // This overrides a forced vector path too.
    if (fillL || !WeightsFitNarrowLanes(weights))
        plan.Path = TFillPath::Scalar;
    // A scalar plan's tables stay zero, so its Path must not be switched to a vector path
    // afterwards.
    if (plan.Path != TFillPath::Scalar)
        FillNarrowTables(weights, plan);
    return plan;
}

std::int32_t FillMatrices(const TPairView& view, TTieRule tieRule, const TFillPlan& plan) {
    // With n2 = 0 the AVX paths would take their result from lane -1. Here view.moves is left
    // unwritten, as a border's moves follow from its side.
    if (FillsMoveBytes(plan) && (view.n1 == 0 || view.n2 == 0))
        return BorderDistance(view); // no cells: the vector paths need at least one
    switch (FillsMoveBytes(plan) ? plan.Path : TFillPath::Scalar) {
    case TFillPath::Avx512:
        return fill::FillCellsAvx512(view, plan, tieRule);
    case TFillPath::Avx2:
        return fill::FillCellsAvx2(view, plan, tieRule);
    case TFillPath::WasmSimd:
        return fill::FillCellsWasmSimd(view, plan, tieRule);
    default:
        fill::FillBoundaries(view, plan.FillL);
        if (plan.FillL)
            FillCellsScalar<true>(view, tieRule);
        else
            FillCellsScalar<false>(view, tieRule);
        // If a side is empty the cell loops do nothing, and this reads the sum FillBoundaries left
        // on the border.
        return view.d[view.n1].data()[view.n2];
    }
}

namespace fill {

void FillBoundaries(const TPairView& v, bool fillL) {
    std::int32_t* d0 = v.d[0].data();
    std::int32_t* p0 = v.p[0].data();
    for (int i = 1; i <= v.n1; ++i)
        v.p[i].data()[0] = MoveDeletion;
    // Starting at 0 gives the corner P[0][0] a value as well, though no move leads into it.
    for (int j = 0; j <= v.n2; ++j)
        p0[j] = MoveInsertion;
    // A border path has no diagonal moves, so its counts are 0.
    if (fillL) {
        for (int i = 1; i <= v.n1; ++i)
            v.l[i].data()[0] = 0;
        std::int32_t* l0 = v.l[0].data();
        for (int j = 0; j <= v.n2; ++j)
            l0[j] = 0;
    }
    // The running sums stay in registers rather than being read back from the matrix.
    std::int32_t sum = 0;
    d0[0] = 0;
    for (int i = 1; i <= v.n1; ++i) {
        sum = WrapAdd(sum, v.w[v.a[i]].data()[0]);
        v.d[i].data()[0] = sum;
    }
    const std::int32_t* insertion = v.w[0].data();
    // Row 0 starts again from the corner: insertion weights 2 and 3 give D[0][1] = 2 and D[0][2] =
    // 5, whatever column 0 summed to.
    sum = 0;
    for (int j = 1; j <= v.n2; ++j) {
        sum = WrapAdd(sum, insertion[v.b[j]]);
        d0[j] = sum;
    }
}

} // namespace fill
} // namespace varnik
