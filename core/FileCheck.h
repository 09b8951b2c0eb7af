#pragma once
// Accepting the second file: comparing the two code lists, filling the code table and the
// check pass over both data parts. Failures are reported through the message sink.

#include "AnalysisState.h"
#include "MessageSink.h"

#include <vector>

namespace varnik {

// After both files were opened as Event files: designates file 1's list as the agreed
// list, sorts both lists, compares them, fills CodeCount and the code table (abbreviation:
// the code's first character) and runs CheckBothFiles. True when the pair is accepted.
bool AcceptCodeLists(TAnalysisState& state, TMessageSink& messages);

// Checks both data parts (both always, so two messages can follow each other) and that the
// sessions and segments per session agree. Throws RangeError with more than 25 codes.
bool CheckBothFiles(TAnalysisState& state, TMessageSink& messages);

// Reads file f's data part to its end: every token a declared code, no segment above 100
// events. Appends the segment count of each session to segmentCounts.
bool CheckFile(TAnalysisState& state, int f, std::vector<int>& segmentCounts,
               TMessageSink& messages);

} // namespace varnik
