/*
 * Compares the two files' code lists after sorting them and, when they agree, builds the code
 * table from the agreed list.
 */
#include "core/check/CodeMatch.h"

#include "core/base/CodeSort.h"
#include "core/base/Utf8.h"

namespace varnik {

bool SortedCodeListsMatch(std::vector<std::string>& codes1, std::vector<std::string>& codes2,
                          const std::locale& collation) {
    // Both lists are reordered in place, even when they turn out unequal. The order ignores case
    // but the comparison does not: "a" against "A" is a mismatch.
    SortCodeList(codes1, collation);
    SortCodeList(codes2, collation);
    return codes1 == codes2;
}

TStepOutcome MatchCodeLists(TAnalysisState& state) {
    state.CodeLists.DesignateAgreedList();
    const bool sortedEqual =
        SortedCodeListsMatch(state.CodeLists[1], state.CodeLists[2], UserCollationLocale());
    // A declaration beyond the limit is not kept whole: it is compared by all its codes.
    const bool allKept = state.CodeLists.Declared(1).Count <= state.CodeLists[1].size() &&
                         state.CodeLists.Declared(2).Count <= state.CodeLists[2].size();
    const bool match =
        allKept ? sortedEqual : state.CodeLists.Declared(1) == state.CodeLists.Declared(2);
    // Returning here leaves CodeCount and CodeTable untouched, though the lists stay sorted.
    if (!match)
        return TStepOutcome::Reject("Codes in 1st and 2nd files don't match.");
    const std::vector<std::string>& agreed = state.CodeLists[0];
    state.CodeCount = static_cast<int>(agreed.size());
    state.CodeTable.clear();
    state.CodeTable.reserve(agreed.size());
    // FirstCharacter keeps a multi-byte character whole; an empty code gets an empty abbreviation,
    // and codes that begin alike share one.
    for (const std::string& code : agreed)
        state.CodeTable.push_back({code, std::string(FirstCharacter(code))});
    return TStepOutcome::Accept();
}

} // namespace varnik
