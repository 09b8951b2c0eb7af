#pragma once
// The vector paths of the fill, each in its own file compiled for its instruction set by
// per-function target attributes; AlignFill.cpp chooses among them at run time.

#include "core/align/AlignFill.h"

namespace varnik::fill {

// The boundary row and column of D and P (and of L when asked).
void FillBoundaries(const TPairView& v, bool fillL);

// Calls body.template operator()<Rule>() with tie rule 0..3 (any other value as 3) as a
// compile-time constant, so each path's inner loop is specialised per tie order.
template <typename Body> void WithTieRule(int tieRule, Body&& body) {
    switch (tieRule) {
    case 0:
        body.template operator()<0>();
        break;
    case 1:
        body.template operator()<1>();
        break;
    case 2:
        body.template operator()<2>();
        break;
    default:
        body.template operator()<3>();
        break;
    }
}

bool ProcessorRunsAvx2();
bool ProcessorRunsAvx512();

// Cells (1..n1, 1..n2) of D and P; the boundaries must be filled. The plan's narrow weight
// tables must hold view.w.
void FillCellsAvx2(const TPairView& v, const TFillPlan& plan, int tieRule);
void FillCellsAvx512(const TPairView& v, const TFillPlan& plan, int tieRule);

} // namespace varnik::fill
