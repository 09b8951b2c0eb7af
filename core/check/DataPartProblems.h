#pragma once
// The check pass over one file's data part, read with the same reader and the same rules as
// when the pair is opened, but going on past every problem to the end of the file.

#include "core/check/ProblemList.h"
#include "core/input/EventFile.h"
#include "core/state/AnalysisState.h"

#include <string>
#include <vector>

namespace varnik {

// One session as the check pass counted it, for comparing the two files' structures.
struct TSessionShape {
    TTextPlace Start;  // its label, or its first word
    std::string Label; // as the reader keeps it; empty without a label in the session
    int Segments = 0;
};

// Reads FileLines[f] (the data part left by OpenEventFile, whose places are given) to its end
// and reports every problem to problems under file number listed. The declared codes are
// CodeLists[f]. Returns the sessions: complete ones, and an unclosed last one that has events.
std::vector<TSessionShape> CheckDataPart(TAnalysisState& state, int f,
                                         const TDeclarationPlaces& places, TProblemList& problems,
                                         int listed);

} // namespace varnik
