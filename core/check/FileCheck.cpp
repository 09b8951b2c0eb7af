#include "core/check/FileCheck.h"

#include "core/base/Errors.h"
#include "core/check/DataPartWalk.h"

#include <string>

namespace varnik {
namespace {

// Keeps the segments as the check pass reads them, for the run. The labels are told apart
// by a label the reader cannot read (an empty one): every label it reads begins with "<".
class TSegmentKeeper {
public:
    TSegmentKeeper(TAnalysisState& state, int f, TKeptFile* kept)
        : state_(state), f_(f), kept_(kept), startLabel_(state.SessionLabel[f]) {
        if (kept_) {
            state_.SessionLabel[f_].clear();
            // Room for an event every four bytes of the file (a code and the blank after
            // it take two at least): a file of codes of a few letters fits at once, so the
            // events are never copied as they grow, and the room nobody writes costs no
            // memory. Shorter events still fit; the room then grows as before.
            kept_->Events.reserve(state_.FileLines[f_].TextBytes() / 4);
        }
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

// The check pass before a run: the walk stops at the first token that is no declared code
// or that takes its segment over the limit.
class TFirstProblem final : public TDataPartConsumer {
public:
    TFirstProblem(TAnalysisState& state, std::vector<int>& segmentCounts, TKeptFile* kept, int f)
        : state_(state), segmentCounts_(segmentCounts), keeper_(state, f, kept) {}

    bool Event(const TDataEvent& event) override {
        if (event.Code == 0)
            undefined_ = true;
        else if (event.FirstBeyondLimit())
            tooLong_ = true;
        else
            keeper_.Event(event.Code);
        return !undefined_ && !tooLong_;
    }
    void SegmentEnds() override { keeper_.SegmentEnds(); }
    void SessionEnds() override { segmentCounts_.push_back(state_.SegmentNumber); }
    void PassEnds() { keeper_.PassEnds(); }

    bool Undefined() const { return undefined_; }
    bool TooLong() const { return tooLong_; }

private:
    TAnalysisState& state_;
    std::vector<int>& segmentCounts_;
    TSegmentKeeper keeper_;
    bool undefined_ = false;
    bool tooLong_ = false;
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
    TFirstProblem check(state, segmentCounts, kept, f);
    WalkDataPart(state, f, TCodeLookup(state), check);
    check.PassEnds();
    if (check.Undefined())
        return "Undefined code in file " + std::to_string(f);
    if (check.TooLong())
        return "Session exceeds " + std::to_string(MaxEvents) + " events in file " +
               std::to_string(f);
    return std::nullopt;
}

} // namespace varnik
