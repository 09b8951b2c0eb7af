#include "core/run/PermutationNull.h"

#include "core/agreement/Agreement.h"
#include "core/agreement/Bootstrap.h"
#include "core/align/Alignment.h"
#include "core/base/Errors.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace varnik {
namespace {

struct TKeptSegment {
    std::size_t Begin = 0;
    int Length = 0;
};

// A file's kept events as segments, and (file 1's) where each session's segments begin.
std::vector<TKeptSegment> KeptSegmentsOf(const TKeptFile& file,
                                         std::vector<std::size_t>* sessionBegin) {
    std::vector<TKeptSegment> segments;
    std::size_t begin = 0;
    if (sessionBegin)
        sessionBegin->assign(1, 0);
    for (std::size_t e = 0; e < file.Events.size(); ++e) {
        const std::uint8_t event = file.Events[e];
        if (!(event & (kept::SegmentEnd | kept::SessionEnd)))
            continue;
        segments.push_back({begin, static_cast<int>(e + 1 - begin)});
        begin = e + 1;
        if (sessionBegin && (event & kept::SessionEnd))
            sessionBegin->push_back(segments.size());
    }
    if (sessionBegin && sessionBegin->back() != segments.size())
        sessionBegin->push_back(segments.size());
    return segments;
}

class TNullAligner {
public:
    TNullAligner(TAnalysisState& state, TTieRule tieRule)
        : state_(state), tieRule_(tieRule), plan_(PlanFill(state.DistanceWeights, false)),
          first_(KeptSegmentsOf(state.Kept.Files[1], &sessionBegin_)),
          second_(KeptSegmentsOf(state.Kept.Files[2], nullptr)) {
        sessionOf_.resize(first_.size());
        for (std::size_t s = 0; s + 1 < sessionBegin_.size(); ++s)
            std::fill(sessionOf_.begin() + static_cast<std::ptrdiff_t>(sessionBegin_[s]),
                      sessionOf_.begin() + static_cast<std::ptrdiff_t>(sessionBegin_[s + 1]), s);
    }

    std::size_t Segments() const { return std::min(first_.size(), second_.size()); }
    std::size_t Sessions() const { return sessionBegin_.size() - 1; }

    // Observer 2's segment for observer 1's segment i: uniform over the segments of the
    // other sessions, or over the other segments when there is one session.
    std::size_t Partner(std::size_t i, TUnitDraw& draw) const {
        const std::size_t n = Segments();
        if (Sessions() < 2) {
            const std::size_t j = draw.Below(static_cast<std::uint32_t>(n - 1));
            return j >= i ? j + 1 : j;
        }
        const std::size_t s = sessionOf_[i];
        const std::size_t first = sessionBegin_[s];
        const std::size_t size = std::min(sessionBegin_[s + 1], n) - first;
        const std::size_t j = draw.Below(static_cast<std::uint32_t>(n - size));
        return j >= first ? j + size : j;
    }

    // Aligns observer 1's segment i with observer 2's segment j and adds the columns to
    // the margins the fit reads.
    void AddPairing(std::size_t i, std::size_t j, TObservedMargins& margins) {
        Load(1, first_[i]);
        Load(2, second_[j]);
        const TSegmentAlignment alignment =
            AlignSegment(state_, state_.DistanceWeights, tieRule_, plan_);
        for (const TAlignedColumn& column : alignment.Aligned()) {
            margins.Rows[column.First] += 1.0;
            margins.Columns[column.Second] += 1.0;
            if (column.First != column.Second)
                margins.OffDiagonal += 1.0;
        }
    }

private:
    void Load(int f, const TKeptSegment& segment) {
        const std::vector<std::uint8_t>& events = state_.Kept.Files[f].Events;
        for (int e = 0; e < segment.Length; ++e)
            state_.Sequences[f][e + 1] =
                events[segment.Begin + static_cast<std::size_t>(e)] & kept::CodeBits;
        state_.SequenceLength[f] = segment.Length;
    }

    TAnalysisState& state_;
    TTieRule tieRule_;
    TFillPlan plan_;
    std::vector<std::size_t> sessionBegin_;
    std::vector<TKeptSegment> first_;
    std::vector<TKeptSegment> second_;
    std::vector<std::size_t> sessionOf_;
};

void AddMargins(TObservedMargins& sum, const TObservedMargins& more, int k) {
    for (int c = 0; c <= k; ++c) {
        sum.Rows[c] += more.Rows[c];
        sum.Columns[c] += more.Columns[c];
    }
    sum.OffDiagonal += more.OffDiagonal;
}

void Keep(const TObservedMargins& margins, int k, const TNullOptions& options,
          std::vector<double>& kappas, TKappaNull& null) {
    if (options.KeepReplicates)
        null.Margins.push_back(margins);
    const TKappaFit fit = FitKappaToMargins(margins, k);
    if (fit.Defined())
        kappas.push_back(fit.Kappa());
    else
        ++null.Undefined;
}

} // namespace

TKappaNull PermutationNull(TAnalysisState& state, TTieRule tieRule,
                           const std::optional<double>& observed, const TNullOptions& options,
                           std::size_t budget) {
    TKappaNull null;
    null.Seed = options.Seed;
    null.Replicates = std::max(0, options.Replicates);
    if (!state.Kept.Valid) {
        null.Reason = NullSegmentsNotKept;
        return null;
    }
    TNullAligner aligner(state, tieRule);
    const std::size_t n = aligner.Segments();
    null.Partners = aligner.Sessions() >= 2 ? "session" : "segment";
    if (n < 2) {
        null.Reason = NullFewerThanTwoSegments;
        return null;
    }
    if (null.Replicates == 0) {
        null.Reason = NoReplicates;
        return null;
    }
    const int k = state.CodeCount;
    const std::size_t replicates = static_cast<std::size_t>(null.Replicates);
    TUnitDraw draw(options.Seed);
    std::vector<double> kappas;
    kappas.reserve(replicates);
    if (n * replicates <= budget) {
        // Every replicate pairs every segment of observer 1 anew, in file order.
        for (std::size_t r = 0; r < replicates; ++r) {
            TObservedMargins margins;
            for (std::size_t i = 0; i < n; ++i)
                aligner.AddPairing(i, aligner.Partner(i, draw), margins);
            Keep(margins, k, options, kappas, null);
        }
        null.Alignments = n * replicates;
    } else {
        // A large pair: a pool of budget pairings made first, observer 1's segments in turn
        // (i = e mod n), or drawn at random when the budget is below n. A replicate then
        // takes, for every segment i in file order, one of its pairings in the pool
        // (t uniform, entry i + n t), or n entries uniform over the pool when not every
        // segment has one.
        null.FromPool = true;
        std::vector<TObservedMargins> pool(budget);
        const bool everySegment = budget >= n;
        for (std::size_t e = 0; e < budget; ++e) {
            const std::size_t i = everySegment ? e % n : draw.Below(static_cast<std::uint32_t>(n));
            aligner.AddPairing(i, aligner.Partner(i, draw), pool[e]);
        }
        for (std::size_t r = 0; r < replicates; ++r) {
            TObservedMargins margins;
            for (std::size_t i = 0; i < n; ++i) {
                std::size_t e = 0;
                if (everySegment) {
                    const std::size_t turns = budget / n + (i < budget % n ? 1 : 0);
                    e = i + n * draw.Below(static_cast<std::uint32_t>(turns));
                } else {
                    e = draw.Below(static_cast<std::uint32_t>(budget));
                }
                AddMargins(margins, pool[e], k);
            }
            Keep(margins, k, options, kappas, null);
        }
        null.Alignments = budget;
    }
    SummariseNull(std::move(kappas), observed, null);
    return null;
}

} // namespace varnik
