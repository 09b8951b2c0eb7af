#pragma once
// Loading an event file and reading its declaration part: the Event type and the codes.

#include "AnalysisState.h"

#include <string>

namespace varnik {

// Reads a file whole into its lines. Throws FileError naming the file and the system's
// reason when it cannot be read.
TLineList LoadEventLines(const std::string& path);

// Makes lines file f's text and reads its declaration part. Returns true when the first
// token names the Event type (its first character is E or e); then CodeLists[f] holds the
// declared codes and FileLines[f] only the data part (the unread rest of the last
// declaration line becomes line 0). Otherwise the lines stay whole and no code is kept.
bool OpenEventFile(TAnalysisState& state, int f, TLineList lines);

} // namespace varnik
