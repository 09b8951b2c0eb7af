#pragma once
// The vector paths of the fill, each in its own file compiled for its instruction set by
// per-function target attributes; AlignFill.cpp chooses among them at run time.

#include "AlignFill.h"

namespace varnik::fill {

// The boundary row and column of D and P (and of L when asked).
void FillBoundaries(const TPairView& v, bool fillL);

bool ProcessorRunsAvx2();
bool ProcessorRunsAvx512();

// Cells (1..n1, 1..n2) of D and P; the boundaries must be filled. The plan's narrow weight
// tables must hold view.w.
void FillCellsAvx2(const TPairView& v, const TFillPlan& plan, int tieRule);
void FillCellsAvx512(const TPairView& v, const TFillPlan& plan, int tieRule);

} // namespace varnik::fill
