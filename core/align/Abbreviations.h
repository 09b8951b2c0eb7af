#pragma once
// The one-character abbreviations the alignment display and the agreement matrix show,
// captured from the code table the user may have edited.

#include "core/state/AnalysisState.h"

namespace varnik {

// Abbreviations[0] = "-", Abbreviations[i] = first character of row i's abbreviation text.
// An empty text stops the capture at that row with RangeError; earlier rows are updated.
void CaptureAbbreviations(TAnalysisState& state);

} // namespace varnik
