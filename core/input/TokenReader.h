#pragma once
// Turns the lines of an event file into tokens, one per call, for each of the two files
// independently. The reader keeps no state of its own: it works on the per-file members
// of the analysis state and reports segment ends, session ends and the end of the file
// through the flags there. It never raises; malformed text shows up as tokens the callers
// reject.
//
//   ResetReader(state, 1, true);
//   while (true) {
//       std::string token = ReadToken(state, 1);   // "A", "B", ... "" at the end
//       ...                                         // inspect SegmentEnded[1] etc.
//       if (state.FileExhausted[1]) break;          // every token seen exactly once
//   }

#include "core/state/AnalysisState.h"

#include <string>
#include <string_view>

namespace varnik {

// Restarts file f's reader at its first line, in the declaration part or the data part.
// Clears the three flags; keeps SessionLabel[f].
void ResetReader(TAnalysisState& state, int f, bool startInDataPart);

// Puts file f's reader where reading its data part to the end leaves it: in the data part,
// past its last line (lastLineIndex), the file exhausted, the other two flags clear. Keeps
// SessionLabel[f].
void PutReaderAtEnd(TAnalysisState& state, int f, int lastLineIndex);

// Sets SessionLabel[f] to a label this reader read earlier, where a run that replays kept
// segments passes the place the reader met it.
void ReplaySessionLabel(TAnalysisState& state, int f, const std::string& label);

// The next token of file f, or "" at the end of the file. Sets the flags of file f.
std::string ReadToken(TAnalysisState& state, int f);

// The same without a copy: a view into file f's lines (or into the reader's copy of a
// line joined round a comment), readable until the next token of file f is read or its
// lines change.
std::string_view ReadTokenView(TAnalysisState& state, int f);

// The token's row in the code table (1..CodeCount, byte for byte, first equal row), or 0.
int CodeIndex(const TAnalysisState& state, std::string_view token);

} // namespace varnik
