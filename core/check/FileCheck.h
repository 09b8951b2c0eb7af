#pragma once
// The check pass over both data parts, once the code table is filled: every token a
// declared code, no segment above 100 events, the same sessions and segments in both.

#include "core/base/StepOutcome.h"
#include "core/state/AnalysisState.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik {

// Checks both data parts (both always, so two messages can follow each other) and that the
// sessions and segments per session agree. Throws RangeError with more than 25 codes. When
// the pair passes, what the run needs of it is kept in the state (Kept).
TStepOutcome CheckBothFiles(TAnalysisState& state);

// Reads file f's data part to its end: every token a declared code, no segment above 100
// events. Appends the segment count of each session to segmentCounts. Returns the message
// of the first failure, or nothing. With kept, what the run needs of the file is kept there
// too (it is whole only when the file passed).
std::optional<std::string> CheckFile(TAnalysisState& state, int f, std::vector<int>& segmentCounts,
                                     TKeptFile* kept = nullptr);

} // namespace varnik
