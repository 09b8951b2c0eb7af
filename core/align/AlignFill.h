#pragma once
// The D, L and P matrices of one pair of segments: the weighted edit distance recurrence
// with the tie rule's order of preference among equal candidates.
//
// Four ways to fill them give the same P in every cell and the same D[n1][n2]: the scalar
// recurrence, which fills the D, L and P matrices and keeps the 32-bit wrap-around of any
// weights, and three vector paths that work a row at a time on 16-bit lanes (AVX2,
// AVX-512BW, and WebAssembly SIMD128 in the page's engine). The vector paths are exact while every
// weight lies in -127..127 (a path has at most 200 moves); they keep D in registers, write P as
// bytes and leave L alone: the alignment counts its diagonal moves in the traceback instead.

#include "core/base/Errors.h"
#include "core/base/Limits.h"
#include "core/state/AnalysisOptions.h"

#include <array>
#include <cstdint>
#include <optional>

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

// Calls body.template operator()<Rule>() with the tie rule's number as a compile-time
// constant, so each path's inner loop is specialised per tie order.
template <typename Body> void WithTieRule(TTieRule tieRule, Body&& body) {
    switch (tieRule) {
    case TTieRule::SubstituteDeleteInsert:
        body.template operator()<0>();
        return;
    case TTieRule::SubstituteInsertDelete:
        body.template operator()<1>();
        return;
    case TTieRule::DeleteSubstituteInsert:
        body.template operator()<2>();
        return;
    case TTieRule::InsertSubstituteDelete:
        body.template operator()<3>();
        return;
    }
    throw RangeError(); // no rule of that number: a number cast to a rule without TieRuleFromNumber
}

// Values stored in PMatrix.
enum TMove : int { MoveDeletion = 1, MoveInsertion = 2, MoveDiagonal = 3 };

// The moves a vector path keeps, one byte each: Rows[i - 1][j - 1] = P[i][j] for i, j >= 1.
// The border moves are known without being stored (deletions down column 0, insertions
// along row 0). A row is as wide as the widest path's chunks of columns reach.
inline constexpr int MoveRowBytes = 128;
struct TMoveRows {
    alignas(64) std::uint8_t Rows[MaxEvents][MoveRowBytes];
};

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
    TMoveRows* moves; // what the vector paths write instead of D and P
};

enum class TFillPath { Scalar, Avx2, Avx512, WasmSimd };

// Every path, for the tests and benchmarks that try each one this build runs.
inline constexpr std::array<TFillPath, 4> AllFillPaths{TFillPath::Scalar, TFillPath::Avx2,
                                                       TFillPath::Avx512, TFillPath::WasmSimd};

// Whether this processor (and its operating system) can run the path; Scalar always.
bool FillPathSupported(TFillPath path);

// The fastest path this processor runs.
TFillPath FastestFillPath();

// The path later fills take: the forced one, else the fastest.
TFillPath ChosenFillPath();

// Makes every later plan use path (for tests and benchmarks), or the fastest again with
// nullopt. A path the processor cannot run is refused: false, and nothing changes.
bool ForceFillPath(std::optional<TFillPath> path);

// How the pairs of one run are filled, worked out once for its weight matrix.
struct TFillPlan {
    TFillPath Path = TFillPath::Scalar;
    bool FillL = true;
    // W[x][y] for a vector path: 16-bit for table look-ups by permutation, 8-bit for byte
    // shuffles; columns 26..31 are 0.
    alignas(64) std::int16_t Weights16[MaxCodes + 1][32]{};
    alignas(64) std::int8_t Weights8[MaxCodes + 1][32]{};
};

// The forced or fastest path; the scalar one when L is wanted (the D/L/P display) or when a
// weight lies outside -127..127.
TFillPlan PlanFill(const TWeightMatrix& weights, bool fillL);

// Whether the plan's fill writes view.moves rather than the D and P matrices.
inline bool FillsMoveBytes(const TFillPlan& plan) {
    return plan.Path != TFillPath::Scalar && !plan.FillL;
}

// Fills the recurrence under tie rule 0..3 and returns D[n1][n2]; view.w must be the
// weights the plan was made for. The scalar path fills D and P over rows 0..n1 and columns
// 0..n2, and L too when the plan says so. A vector path keeps D in registers and writes
// only the moves, into view.moves; the matrices are left as they were.
std::int32_t FillMatrices(const TPairView& view, TTieRule tieRule, const TFillPlan& plan);

} // namespace varnik
