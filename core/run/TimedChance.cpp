/*
 * Measures how far a timed study's kappa could come from chance: a bootstrap interval over
 * sessions, and a null distribution from pairing observer 1's sessions with other sessions of
 * observer 2. For the null, each replicate picks a partner for every session, adds up the margins
 * of those pairings and fits one kappa to the total. Pairings are aligned on first use and cached,
 * so repeated ones cost nothing, and a cell budget limits the drawing. When sessions share a
 * recording, partners are drawn from other recordings instead of by permutation.
 */
#include "core/run/TimedChance.h"

#include "core/agreement/Bootstrap.h"
#include "core/agreement/KappaInterval.h"
#include "core/agreement/KappaNull.h"
#include "core/align/Weights.h"
#include "core/run/AgreementRunOf.h"

#include <algorithm>
#include <optional>

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace varnik {

bool SessionsShareRecordings(const TTimedStudy& study) {
    std::unordered_set<std::string_view> seen;
    // A session without a recording name is never counted as sharing one.
    for (const TTimedSession& session : study.Sessions)
        if (!session.Recording.empty() && !seen.insert(session.Recording).second)
            return true;
    return false;
}

// Fails only when one named recording covers all n sessions; any smaller group leaves its members
// a session outside it. Recordings A, A, B pass, since A counts 2 of 3, while A, A, A fail.
bool EverySessionHasAnotherRecording(const TTimedStudy& study) {
    const std::size_t n = study.Sessions.size();
    if (n < 2)
        return false;
    std::unordered_map<std::string_view, std::size_t> perRecording;
    for (const TTimedSession& session : study.Sessions)
        if (!session.Recording.empty() && ++perRecording[session.Recording] == n)
            return false;
    return true;
}

// Redraws until the partner is neither the session itself nor of its recording. This ends only if
// EverySessionHasAnotherRecording holds, so callers check that first. Sessions are drawn
// independently, so two may get the same partner and the result need not be a permutation.
std::vector<std::size_t> DrawOtherRecordingPartners(const TTimedStudy& study, TUnitDraw& draw) {
    const std::vector<TTimedSession>& sessions = study.Sessions;
    const std::size_t n = sessions.size();
    const auto same = [&sessions](std::size_t a, std::size_t b) {
        return a == b ||
               (!sessions[a].Recording.empty() && sessions[a].Recording == sessions[b].Recording);
    };
    std::vector<std::size_t> partners(n);
    for (std::size_t s = 0; s < n; ++s) {
        // Starting from s itself makes the loop draw at least once.
        std::size_t partner = s;
        while (same(s, partner))
            partner = draw.Below(static_cast<std::uint32_t>(n));
        partners[s] = partner;
    }
    return partners;
}

TKappaInterval BootstrapSessions(const TTimedRunResult& run, const TBootstrapOptions& options) {
    // The units are all the interval reads of the run: the options it was made with are not.
    const TBootstrapUnits units = UnitsBySession(AgreementRunOf(run, TTimedRunOptions{}));
    TKappaInterval interval = UnitKappaInterval(units, run.CodeCount, options);
    if (!interval.Defined && interval.Reason == FewerThanTwoUnits)
        interval.Reason = OneSessionNoInterval;
    return interval;
}

// The budget grows with the cells the run itself filled, but never falls below the base, so a
// small run still gets a useful number of replicates.
double TimedNullCellBudget(const TTimedRunResult& run) {
    double cells = 0.0;
    for (const TTimedSessionResult& session : run.Sessions)
        cells += static_cast<double>(session.BandCells);
    return std::max(TimedNullBaseCells, TimedNullRunMultiple * cells);
}

namespace {

// The margins of the pairings of observer 1's session i with observer 2's session j over
// the study's code table, each aligned when first asked for.
class TSessionPairings {
public:
    // weights_ is computed from codes_, which works because members are initialised in declaration
    // order; codes_ must stay declared ahead of it.
    TSessionPairings(const TTimedStudy& study, const TTimedRunOptions& options)
        : codes_(TimedCodeTable(study)), tieRule_(options.Analysis.TieRule),
          tolerance_(ToleranceTicks(options.Tolerance)),
          weights_(PresetWeights(static_cast<int>(codes_.size()) - 1, options.Preset)),
          sessions_(study.Sessions.size()) {
        const TTimedCodeIndex index = TimedCodeIndexOf(codes_);
        for (std::size_t s = 0; s < sessions_; ++s) {
            const TTimedSession& session = study.Sessions[s];
            first_.push_back(EventsOf(session.Events[0], index, session.Name, 1));
            second_.push_back(EventsOf(session.Events[1], index, session.Name, 2));
        }
        // One empty slot per ordered pair of sessions: with 3 sessions there are 9, and the
        // pairing of 1 with 2 sits at 1 * 3 + 2 = 5. The vector is not resized afterwards, so
        // references returned by Of stay valid.
        margins_.resize(sessions_ * sessions_);
    }

    int CodeCount() const { return static_cast<int>(codes_.size()) - 1; }
    bool Aligned(std::size_t i, std::size_t j) const {
        return margins_[i * sessions_ + j].has_value();
    }
    std::int64_t CellsOf(std::size_t i, std::size_t j) const {
        return TimedBandCells(first_[i].View(), second_[j].View(), tolerance_);
    }

    const TObservedMargins& Of(std::size_t i, std::size_t j) {
        std::optional<TObservedMargins>& margins = margins_[i * sessions_ + j];
        if (!margins) {
            const TTimedAlignment alignment =
                aligner_.Align(first_[i].View(), second_[j].View(), weights_, tieRule_, tolerance_);
            // Keeps only the code counts of each side and the number of columns whose codes
            // differ; the alignment itself is dropped.
            TObservedMargins& m = margins.emplace(CodeCount());
            for (const TTimedColumn& column : alignment.Columns) {
                m.Rows[column.First] += 1.0;
                m.Columns[column.Second] += 1.0;
                if (column.First != column.Second)
                    m.OffDiagonal += 1.0;
            }
            ++Alignments;
            Cells += alignment.BandCells;
        }
        return *margins;
    }

    std::size_t Alignments = 0;
    std::int64_t Cells = 0;

private:
    std::vector<std::string> codes_;
    TTieRule tieRule_;
    TTicks tolerance_;
    TCodeWeights weights_;
    std::size_t sessions_;
    std::vector<TObserverEvents> first_;
    std::vector<TObserverEvents> second_;
    std::vector<std::optional<TObservedMargins>> margins_;
    TTimedAligner aligner_;
};

// The cells the pairings of order not aligned yet would fill.
double NewCells(const TSessionPairings& pairings, const std::vector<std::size_t>& order) {
    double cells = 0.0;
    for (std::size_t s = 0; s < order.size(); ++s) {
        if (!pairings.Aligned(s, order[s]))
            cells += static_cast<double>(pairings.CellsOf(s, order[s]));
    }
    return cells;
}

} // namespace

TKappaNull PermutationNullKappa(const TTimedStudy& study, const TTimedRunOptions& options,
                                std::optional<double> observedKappa, const TNullOptions& asked,
                                double cellBudget) {
    TKappaNull null;
    null.Asked = std::max(0, asked.Replicates);
    null.Seed = asked.Seed;
    const std::size_t n = study.Sessions.size();
    // Sessions of one recording share what was recorded: then each session's partner comes
    // from another recording, drawn independently; otherwise a uniform permutation.
    const bool shared = SessionsShareRecordings(study);
    null.Partners = shared ? "recording" : "session";
    if (n < 2) {
        // Where no pairing is possible, the count asked for is reported together with the reason,
        // and no kappas are added.
        null.Replicates = null.Asked;
        null.Reason = NoOtherSessionToPair;
        return null;
    }
    if (shared && !EverySessionHasAnotherRecording(study)) {
        null.Replicates = null.Asked;
        null.Reason = NoOtherRecordingToPair;
        return null;
    }
    TSessionPairings pairings(study, options);
    // Enumeration applies only to permutations. With 5 sessions and 1000 replicates asked, 5! =
    // 120 fits, so the 119 other arrangements are each used once instead of being drawn.
    const std::optional<std::size_t> others =
        shared ? std::nullopt : OtherArrangements(n, null.Asked);
    const TNullOptions kept = ReplicateOptions(asked, others.has_value());
    const auto add = [&](const std::vector<std::size_t>& order) {
        // The margins are summed over all sessions before fitting, so a replicate is one pooled
        // kappa and not a mean of session kappas.
        TObservedMargins margins(pairings.CodeCount());
        for (std::size_t s = 0; s < n; ++s) {
            const TObservedMargins& pairing = pairings.Of(s, order[s]);
            for (std::size_t c = 0; c < margins.Rows.size(); ++c) {
                margins.Rows[c] += pairing.Rows[c];
                margins.Columns[c] += pairing.Columns[c];
            }
            margins.OffDiagonal += pairing.OffDiagonal;
        }
        AddReplicate(margins, FitKappaToMargins(margins, pairings.CodeCount()), kept, null);
        ++null.Replicates;
    };
    if (others) {
        ForEachOtherArrangement(n, asked.Cancel, add);
    } else {
        TUnitDraw draw(asked.Seed);
        for (int r = 0; r < null.Asked && !Cancelled(asked.Cancel); ++r) {
            const std::vector<std::size_t> order =
                shared ? DrawOtherRecordingPartners(study, draw) : DrawPermutation(n, draw);
            // Checked before aligning, so an order that would exceed the budget is discarded
            // whole. With a budget of 100 and 90 cells filled, an order needing 10 more goes ahead
            // and one needing 20 ends the drawing. The first order is exempt.
            if (static_cast<double>(pairings.Cells) + NewCells(pairings, order) > cellBudget &&
                r > 0)
                break;
            add(order);
        }
    }
    null.Alignments = pairings.Alignments;
    null.Cells = pairings.Cells;
    if (null.Kappas.empty()) {
        null.Reason = null.Asked > 0 ? "every permutation undefined" : "no permutations";
        null.PValueForm = std::string(PValueNone);
        null.PValueReason = null.Reason;
        return null;
    }
    SummariseNull(null.Kappas, observedKappa, null);
    SetPValueForm(n, "sessions", others.has_value(), observedKappa, null);
    // Has to follow SetPValueForm, which may have set a p-value. The kappas and their summary
    // stay; only the p-value is withdrawn.
    if (shared && null.PValue) {
        null.PValue.reset();
        null.PValueForm = std::string(PValueNone);
        null.PValueReason = NoPValueSharedRecordings;
    }
    return null;
}

} // namespace varnik
