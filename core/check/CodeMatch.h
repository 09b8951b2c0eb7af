#pragma once
// Matching the two files' declared codes: once both were opened as Event files, their
// sorted code lists must be equal; the agreed list then becomes the code table.

#include "core/base/StepOutcome.h"
#include "core/state/AnalysisState.h"

#include <locale>
#include <string>
#include <vector>

namespace varnik {

// Sorts both lists into the code order of collation and says whether they are then equal,
// entry by entry, byte for byte: whether two files declare the same codes.
bool SortedCodeListsMatch(std::vector<std::string>& codes1, std::vector<std::string>& codes2,
                          const std::locale& collation);

// Designates file 1's list as the agreed list and sorts both lists. When they are equal,
// fills CodeCount and the code table (abbreviation: the code's first character); otherwise
// rejects with "Codes in 1st and 2nd files don't match." and leaves the table as it was.
TStepOutcome MatchCodeLists(TAnalysisState& state);

} // namespace varnik
