#pragma once
// The vector paths of the fill, each in its own file compiled for its instruction set (by
// per-function target attributes on x86, by the WebAssembly build's -msimd128);
// AlignFill.cpp chooses among them at run time.

#include "core/align/AlignFill.h"
#include "core/base/Errors.h"

#include <cstdint>
#include <utility>

namespace varnik::fill {

// The boundary row and column of D and P (and of L when asked).
void FillBoundaries(const TPairView& v, bool fillL);

// The value P holds for a candidate move.
constexpr std::uint8_t MoveOf(TCandidate candidate) {
    return candidate == TCandidate::Diagonal   ? MoveDiagonal
           : candidate == TCandidate::Deletion ? MoveDeletion
                                               : MoveInsertion;
}

// Calls body.template operator()<Rule, Chunks>() and returns what it returns: the tie rule's
// number and the count of Lanes-wide chunks that n2 columns take (1 and up) as compile-time
// constants, so a path's loops over the chunks unroll.
template <int Lanes, typename Body>
std::int32_t WithRuleAndChunks(TTieRule tieRule, int n2, Body&& body) {
    constexpr int maxChunks = (MaxEvents + Lanes - 1) / Lanes;
    const int chunks = (n2 + Lanes - 1) / Lanes;
    std::int32_t distance = 0;
    WithTieRule(tieRule, [&]<int Rule>() {
        [&]<int... Counts>(std::integer_sequence<int, Counts...>) {
            (void)((chunks == Counts + 1
                        ? (distance = body.template operator()<Rule, Counts + 1>(), true)
                        : false) ||
                   ...);
        }
        (std::make_integer_sequence<int, maxChunks>());
    });
    return distance;
}

bool ProcessorRunsAvx2();
bool ProcessorRunsAvx512();
// Whether this is the WebAssembly build with SIMD128: a module that holds its instructions
// runs only where the engine has them, so its path is always there to take.
bool BuiltForWasmSimd();

// The moves of cells (1..n1, 1..n2) into v.moves, and D[n1][n2]; n1 and n2 at least 1. The
// borders of D are worked out from the weights as the rows go. The plan's narrow weight
// tables must hold view.w.
std::int32_t FillCellsAvx2(const TPairView& v, const TFillPlan& plan, TTieRule tieRule);
std::int32_t FillCellsAvx512(const TPairView& v, const TFillPlan& plan, TTieRule tieRule);
std::int32_t FillCellsWasmSimd(const TPairView& v, const TFillPlan& plan, TTieRule tieRule);

} // namespace varnik::fill
