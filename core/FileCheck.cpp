#include "FileCheck.h"

#include "CodeSort.h"
#include "TokenReader.h"
#include "Utf8.h"

#include <string>

namespace varnik {

bool AcceptCodeLists(TAnalysisState& state, TMessageSink& messages) {
    state.CodeLists.DesignateAgreedList();
    const std::locale collation = UserCollationLocale();
    SortCodeList(state.CodeLists[1], collation);
    SortCodeList(state.CodeLists[2], collation);
    if (state.CodeLists[1] != state.CodeLists[2]) {
        messages.ShowError("Codes in 1st and 2nd files don't match.");
        return false;
    }
    const std::vector<std::string>& agreed = state.CodeLists[0];
    state.CodeCount = static_cast<int>(agreed.size());
    state.CodeTable.clear();
    state.CodeTable.reserve(agreed.size());
    for (const std::string& code : agreed)
        state.CodeTable.push_back({code, std::string(FirstCharacter(code))});
    return CheckBothFiles(state, messages);
}

bool CheckBothFiles(TAnalysisState& state, TMessageSink& messages) {
    std::vector<int> segmentCounts1;
    std::vector<int> segmentCounts2;
    if (state.CodeCount > MaxCodes)
        throw RangeError();
    const bool file1Passes = CheckFile(state, 1, segmentCounts1, messages);
    const bool file2Passes = CheckFile(state, 2, segmentCounts2, messages);
    if (!file1Passes || !file2Passes)
        return false;
    if (segmentCounts1 != segmentCounts2) {
        // Without this the user would get no hint why nothing was enabled.
        messages.ShowError("Sessions or segments in 1st and 2nd files don't match.");
        return false;
    }
    return true;
}

bool CheckFile(TAnalysisState& state, int f, std::vector<int>& segmentCounts,
               TMessageSink& messages) {
    ResetReader(state, f, true);
    bool undefined = false;
    bool tooLong = false;
    do {
        state.SegmentNumber = 0;
        do {
            int eventCount = 0;
            do {
                const std::string token = ReadToken(state, f);
                if (CodeIndex(state, token) == 0) {
                    undefined = true;
                } else if (++eventCount > MaxEvents) {
                    tooLong = true;
                }
            } while (!state.SessionEnded[f] && !state.SegmentEnded[f] && !undefined && !tooLong);
            state.SegmentEnded[f] = false;
            ++state.SegmentNumber;
        } while (!state.SessionEnded[f] && !undefined && !tooLong);
        state.SessionEnded[f] = false;
        segmentCounts.push_back(state.SegmentNumber);
    } while (!state.FileExhausted[f] && !undefined && !tooLong);

    if (undefined)
        messages.ShowError("Undefined code in file " + std::to_string(f));
    if (tooLong)
        messages.ShowError("Session exceeds " + std::to_string(MaxEvents) + " events in file " +
                           std::to_string(f));
    return !undefined && !tooLong;
}

} // namespace varnik
