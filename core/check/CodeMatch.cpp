#include "core/check/CodeMatch.h"

#include "core/base/CodeSort.h"
#include "core/base/Utf8.h"

namespace varnik {

TStepOutcome MatchCodeLists(TAnalysisState& state) {
    state.CodeLists.DesignateAgreedList();
    const std::locale collation = UserCollationLocale();
    SortCodeList(state.CodeLists[1], collation);
    SortCodeList(state.CodeLists[2], collation);
    // A declaration beyond the limit is not kept whole: it is compared by all its codes.
    const bool allKept = state.CodeLists.Declared(1).Count <= state.CodeLists[1].size() &&
                         state.CodeLists.Declared(2).Count <= state.CodeLists[2].size();
    const bool match = allKept ? state.CodeLists[1] == state.CodeLists[2]
                               : state.CodeLists.Declared(1) == state.CodeLists.Declared(2);
    if (!match)
        return TStepOutcome::Reject("Codes in 1st and 2nd files don't match.");
    const std::vector<std::string>& agreed = state.CodeLists[0];
    state.CodeCount = static_cast<int>(agreed.size());
    state.CodeTable.clear();
    state.CodeTable.reserve(agreed.size());
    for (const std::string& code : agreed)
        state.CodeTable.push_back({code, std::string(FirstCharacter(code))});
    return TStepOutcome::Accept();
}

} // namespace varnik
