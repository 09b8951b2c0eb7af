#pragma once
// The D, L and P matrices of one pair of segments: the weighted edit distance recurrence
// with the tie rule's order of preference among equal candidates.
//
// Three ways to fill them give the same D and P in every cell: the scalar recurrence, which
// also fills L and keeps the 32-bit wrap-around of any weights, and two vector paths that
// work a row at a time on 16-bit lanes (AVX2, AVX-512BW). The vector paths are exact while
// every weight lies in -127..127 (a path has at most 200 moves) and leave L alone: the
// alignment counts its diagonal moves in the traceback instead.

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

enum class TFillPath { Scalar, Avx2, Avx512 };

// Whether this processor (and its operating system) can run the path; Scalar always.
bool FillPathSupported(TFillPath path);

// The fastest path this processor runs.
TFillPath FastestFillPath();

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

// Fills D and P over rows 0..n1 and columns 0..n2 under tie rule 0..3, and L too when the
// plan says so; view.w must be the weights the plan was made for.
void FillMatrices(const TPairView& view, TTieRule tieRule, const TFillPlan& plan);

} // namespace varnik
