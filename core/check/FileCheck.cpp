#include "core/check/FileCheck.h"

#include "core/base/Errors.h"
#include "core/input/CodeLookup.h"
#include "core/input/TokenReader.h"

#include <string>

namespace varnik {
namespace {

// Keeps the segments as the check pass reads them, for the run. The labels are told apart
// by a label the reader cannot read (an empty one): every label it reads begins with "<".
class TSegmentKeeper {
public:
    TSegmentKeeper(TAnalysisState& state, int f, TKeptFile* kept)
        : state_(state), f_(f), kept_(kept), startLabel_(state.SessionLabel[f]) {
        if (kept_)
            state_.SessionLabel[f_].clear();
    }
    // Whatever happens, the reader's label is what reading alone would have left.
    ~TSegmentKeeper() {
        if (kept_ && state_.SessionLabel[f_].empty())
            state_.SessionLabel[f_] = startLabel_;
    }
    TSegmentKeeper(const TSegmentKeeper&) = delete;
    TSegmentKeeper& operator=(const TSegmentKeeper&) = delete;

    void Event(int code) {
        if (kept_)
            kept_->Events.push_back(static_cast<std::uint8_t>(code));
    }

    // After the segment's last event.
    void SegmentEnds() {
        if (!kept_ || kept_->Events.empty())
            return;
        std::uint8_t& last = kept_->Events.back();
        last |= kept::SegmentEnd;
        if (state_.SessionEnded[f_])
            last |= kept::SessionEnd;
        const std::string& label = state_.SessionLabel[f_];
        if (label != lastLabel_) {
            kept_->Labels.push_back({kept_->Segments, label});
            lastLabel_ = label;
        }
        ++kept_->Segments;
    }

    void PassEnds() {
        if (kept_)
            kept_->EndLineIndex = state_.LineIndex[f_];
    }

private:
    TAnalysisState& state_;
    const int f_;
    TKeptFile* const kept_;
    const std::string startLabel_;
    std::string lastLabel_;
};

std::vector<std::string> CodesOf(const TAnalysisState& state) {
    std::vector<std::string> codes;
    for (int row = 0; row < state.CodeCount && row < static_cast<int>(state.CodeTable.size());
         ++row)
        codes.push_back(state.CodeTable[static_cast<std::size_t>(row)].Code);
    return codes;
}

} // namespace

TStepOutcome CheckBothFiles(TAnalysisState& state) {
    state.Kept.Clear();
    std::vector<int> segmentCounts1;
    std::vector<int> segmentCounts2;
    if (state.CodeCount > MaxCodes)
        throw RangeError();
    TKeptSegments kept;
    TStepOutcome outcome;
    if (std::optional<std::string> failure = CheckFile(state, 1, segmentCounts1, &kept.Files[1]))
        outcome.Messages.push_back(std::move(*failure));
    if (std::optional<std::string> failure = CheckFile(state, 2, segmentCounts2, &kept.Files[2]))
        outcome.Messages.push_back(std::move(*failure));
    // Without this message the user would get no hint why nothing was enabled.
    if (outcome.Accepted() && segmentCounts1 != segmentCounts2)
        return TStepOutcome::Reject("Sessions or segments in 1st and 2nd files don't match.");
    if (outcome.Accepted()) {
        kept.Codes = CodesOf(state);
        kept.Files[1].Lines = FingerprintOf(state.FileLines[1]);
        kept.Files[2].Lines = FingerprintOf(state.FileLines[2]);
        kept.Valid = true;
        state.Kept = std::move(kept);
    }
    return outcome;
}

std::optional<std::string> CheckFile(TAnalysisState& state, int f, std::vector<int>& segmentCounts,
                                     TKeptFile* kept) {
    TSegmentKeeper keeper(state, f, kept);
    const TCodeLookup codes(state);
    ResetReader(state, f, true);
    bool undefined = false;
    bool tooLong = false;
    do {
        state.SegmentNumber = 0;
        do {
            int eventCount = 0;
            do {
                const int code = codes.Find(ReadTokenView(state, f));
                if (code == 0) {
                    undefined = true;
                } else if (++eventCount > MaxEvents) {
                    tooLong = true;
                } else {
                    keeper.Event(code);
                }
            } while (!state.SessionEnded[f] && !state.SegmentEnded[f] && !undefined && !tooLong);
            keeper.SegmentEnds();
            state.SegmentEnded[f] = false;
            ++state.SegmentNumber;
        } while (!state.SessionEnded[f] && !undefined && !tooLong);
        state.SessionEnded[f] = false;
        segmentCounts.push_back(state.SegmentNumber);
    } while (!state.FileExhausted[f] && !undefined && !tooLong);
    keeper.PassEnds();

    if (undefined)
        return "Undefined code in file " + std::to_string(f);
    if (tooLong)
        return "Session exceeds " + std::to_string(MaxEvents) + " events in file " +
               std::to_string(f);
    return std::nullopt;
}

} // namespace varnik
