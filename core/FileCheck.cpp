/*
 * Checks the data parts of both files before a run, token by token, and compares their structure.
 * CheckFile counts the segments of each session while CheckBothFiles gathers the failures and
 * compares the counts. RunAlignment steers by file 1 alone, so it depends on this agreement.
 */
#include "FileCheck.h"

#include "Errors.h"
#include "TokenReader.h"

#include <string>

namespace varnik {

TStepOutcome CheckBothFiles(TAnalysisState& state) {
    std::vector<int> segmentCounts1;
    std::vector<int> segmentCounts2;
    if (state.CodeCount > MaxCodes)
        throw RangeError();
    TStepOutcome outcome;
    // File 2 is checked even when file 1 failed, so both messages can be reported together.
    if (std::optional<std::string> failure = CheckFile(state, 1, segmentCounts1))
        outcome.Messages.push_back(std::move(*failure));
    if (std::optional<std::string> failure = CheckFile(state, 2, segmentCounts2))
        outcome.Messages.push_back(std::move(*failure));
    // Without this message the user would get no hint why nothing was enabled.
    if (outcome.Accepted() && segmentCounts1 != segmentCounts2)
        return TStepOutcome::Reject("Sessions or segments in 1st and 2nd files don't match.");
    return outcome;
}

std::optional<std::string> CheckFile(TAnalysisState& state, int f,
                                     std::vector<int>& segmentCounts) {
    ResetReader(state, f, true);
    bool undefined = false;
    bool tooLong = false;
    do {
        state.SegmentNumber = 0;
        do {
            int eventCount = 0;
            do {
                const std::string token = ReadToken(state, f);
                // Index 0 marks a token that is not a declared code.
                if (CodeIndex(state, token) == 0) {
                    undefined = true;
                } else if (++eventCount > MaxEvents) {
                    // The count restarts with each segment, so the event after MaxEvents trips
                    // this.
                    tooLong = true;
                }
            } while (!state.SessionEnded[f] && !state.SegmentEnded[f] && !undefined && !tooLong);
            state.SegmentEnded[f] = false;
            ++state.SegmentNumber;
        } while (!state.SessionEnded[f] && !undefined && !tooLong);
        state.SessionEnded[f] = false;
        // Comparing these vectors covers both the number of sessions and each one's segments: {2,
        // 1} differs from {2, 2} and from {2}. After a failure the last count is partial, but then
        // no comparison takes place.
        segmentCounts.push_back(state.SegmentNumber);
    } while (!state.FileExhausted[f] && !undefined && !tooLong);

    if (undefined)
        return "Undefined code in file " + std::to_string(f);
    if (tooLong)
        return "Session exceeds " + std::to_string(MaxEvents) + " events in file " +
               std::to_string(f);
    return std::nullopt;
}

} // namespace varnik
