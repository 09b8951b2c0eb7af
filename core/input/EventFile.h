#pragma once
// Loading an event file and reading its declaration part: the Event type and the codes.

#include "core/base/StepOutcome.h"
#include "core/base/TextPlace.h"
#include "core/state/AnalysisState.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace varnik {

// "1st file is not an Event sequential data file" (or "2nd ...").
std::string NotEventFileMessage(int f);

// Reads a file whole into its lines. Throws FileError naming the file and the reason when
// it cannot be read, and without reading it when it is not a regular file: a FIFO or a
// device could block or never end.
TLineList LoadEventLines(const std::string& path);

// Reads a stream to its end into lines (varnik-cli's "-", standard input); name is the
// file's name in an error.
TLineList ReadEventLines(std::istream& in, const std::string& name);

// Makes lines file f's text and reads its declaration part. Accepted when the first token
// names the Event type (its first character is E or e); then CodeLists[f] holds the
// declared codes and FileLines[f] only the data part (the unread rest of the last
// declaration line becomes line 0). Otherwise the lines stay whole, no code is kept and the
// outcome says "1st (2nd) file is not an Event sequential data file". Collecting stops at
// the 26th code, one beyond the limit; the lines then keep the rest of the declaration.
TStepOutcome OpenEventFile(TAnalysisState& state, int f, TLineList lines);

// Where the declaration part's words and the data part stand in the file as written, for
// reports that point into it.
struct TDeclarationPlaces {
    TTextPlace EventType;            // the first token (not known for a file without words)
    std::vector<TTextPlace> Codes;   // one per entry of CodeLists[f]
    int DataFirstLine = 0;           // the file's line that became data line 0
    bool DataLineZeroIsRest = false; // data line 0 is the unread rest of that line...
    TLineMap RestMap;                // ...which stands there as this maps it
    // The place in the file as written of a place in FileLines[f] after the cut.
    TTextPlace InFile(TTextPlace dataPlace) const;
};

// The same, and also where everything stood.
TStepOutcome OpenEventFile(TAnalysisState& state, int f, TLineList lines,
                           TDeclarationPlaces& places);

} // namespace varnik
