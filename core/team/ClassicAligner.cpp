#include "core/team/ClassicAligner.h"

#include "core/align/AlignFill.h"
#include "core/align/Alignment.h"
#include "core/base/Errors.h"
#include "core/input/EventFile.h"
#include "core/run/Road.h"
#include "core/state/AnalysisState.h"
#include "core/state/KeptSegments.h"

#include <memory>

namespace varnik {
namespace {

struct TSegmentEvents {
    std::size_t Begin = 0;
    int Length = 0;
};

struct TObserverEvents {
    std::vector<std::uint8_t> Events;
    std::vector<TSegmentEvents> Segments;
};

TObserverEvents EventsOf(const TKeptFile& file) {
    TObserverEvents observer{file.Events, {}};
    std::size_t begin = 0;
    for (std::size_t e = 0; e < file.Events.size(); ++e) {
        if (!(file.Events[e] & (kept::SegmentEnd | kept::SessionEnd)))
            continue;
        observer.Segments.push_back({begin, static_cast<int>(e + 1 - begin)});
        begin = e + 1;
    }
    return observer;
}

class TClassicAligner {
public:
    TClassicAligner(std::vector<std::string> paths, const TRunParameters& parameters, int k)
        : paths_(std::move(paths)), tieRule_(parameters.TieRule),
          state_(std::make_unique<TAnalysisState>()) {
        state_->CodeCount = k;
        for (int a = 0; a <= k; ++a) {
            for (int b = 0; b <= k; ++b)
                state_->DistanceWeights[a][b] =
                    parameters.Weights[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        }
        plan_ = PlanFill(state_->DistanceWeights, false);
    }

    std::vector<TAgreementCell> Align(std::size_t first, std::size_t second, std::size_t a,
                                      std::size_t b) {
        if (observers_.empty())
            ReadObservers();
        Load(1, observers_.at(first), a);
        Load(2, observers_.at(second), b);
        const TSegmentAlignment alignment =
            AlignSegment(*state_, state_->DistanceWeights, tieRule_, plan_);
        std::vector<TAgreementCell> cells;
        for (const TAlignedColumn& column : alignment.Aligned())
            cells.push_back({column.First, column.Second, 1});
        return cells;
    }

private:
    // Each file is checked against the first, as its pair with it was.
    void ReadObservers() {
        std::vector<TObserverEvents> observers(paths_.size());
        for (std::size_t o = 1; o < paths_.size(); ++o) {
            auto state = std::make_unique<TAnalysisState>();
            const TStepOutcome opened = OpenFilePair(
                *state, [&] { return LoadEventLines(paths_[0]); },
                [&] { return LoadEventLines(paths_[o]); });
            if (!opened || !state->Kept.Valid)
                throw VarnikError(opened.Messages.empty() ? "the files changed"
                                                          : opened.Messages.front());
            if (o == 1)
                observers[0] = EventsOf(state->Kept.Files[1]);
            observers[o] = EventsOf(state->Kept.Files[2]);
        }
        observers_ = std::move(observers);
    }

    void Load(int f, const TObserverEvents& observer, std::size_t segment) {
        const TSegmentEvents& events = observer.Segments.at(segment);
        for (int e = 0; e < events.Length; ++e)
            state_->Sequences[f][e + 1] =
                observer.Events[events.Begin + static_cast<std::size_t>(e)] & kept::CodeBits;
        state_->SequenceLength[f] = events.Length;
    }

    std::vector<std::string> paths_;
    TTieRule tieRule_;
    std::unique_ptr<TAnalysisState> state_;
    TFillPlan plan_;
    std::vector<TObserverEvents> observers_;
};

} // namespace

TTeamAligner ClassicTeamAligner(std::vector<std::string> paths, const TRunParameters& parameters,
                                int k) {
    auto aligner = std::make_shared<TClassicAligner>(std::move(paths), parameters, k);
    return [aligner](std::size_t first, std::size_t second, std::size_t a, std::size_t b) {
        return aligner->Align(first, second, a, b);
    };
}

} // namespace varnik
