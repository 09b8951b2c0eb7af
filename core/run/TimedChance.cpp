#include "core/run/TimedChance.h"

#include "core/agreement/KappaNull.h"

#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace varnik {

std::vector<std::size_t> DrawDerangement(std::size_t n, TUnitDraw& draw) {
    std::vector<std::size_t> order(n);
    for (;;) {
        std::iota(order.begin(), order.end(), std::size_t{0});
        for (std::size_t i = n - 1; i > 0; --i)
            std::swap(order[i], order[draw.Below(static_cast<std::uint32_t>(i + 1))]);
        bool fixed = false;
        for (std::size_t i = 0; i < n && !fixed; ++i)
            fixed = order[i] == i;
        if (!fixed)
            return order;
    }
}

bool SessionsShareRecordings(const TTimedStudy& study) {
    std::unordered_set<std::string_view> seen;
    for (const TTimedSession& session : study.Sessions)
        if (!session.Recording.empty() && !seen.insert(session.Recording).second)
            return true;
    return false;
}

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

std::vector<std::size_t> DrawOtherRecordingPartners(const TTimedStudy& study, TUnitDraw& draw) {
    const std::vector<TTimedSession>& sessions = study.Sessions;
    const std::size_t n = sessions.size();
    const auto same = [&sessions](std::size_t a, std::size_t b) {
        return a == b ||
               (!sessions[a].Recording.empty() && sessions[a].Recording == sessions[b].Recording);
    };
    std::vector<std::size_t> partners(n);
    for (std::size_t s = 0; s < n; ++s) {
        std::size_t partner = s;
        while (same(s, partner))
            partner = draw.Below(static_cast<std::uint32_t>(n));
        partners[s] = partner;
    }
    return partners;
}

TKappaInterval BootstrapSessions(const TTimedRunResult& run, const TBootstrapOptions& options) {
    std::vector<TCodeMatrix> sessions;
    sessions.reserve(run.Sessions.size());
    for (const TTimedSessionResult& session : run.Sessions)
        sessions.push_back(session.Counts);
    TKappaInterval interval =
        BootstrapKappa(UnitsFromMatrices(sessions, run.CodeCount), run.CodeCount, options);
    if (!interval.Defined && interval.Reason == FewerThanTwoUnits)
        interval.Reason = OneSessionNoInterval;
    return interval;
}

TPermutationNull PermutationNullKappa(const TTimedStudy& study, const TTimedRunOptions& options,
                                      std::optional<double> observedKappa, int replicates,
                                      std::uint64_t seed, bool keepMargins) {
    TPermutationNull null;
    null.Replicates = replicates;
    null.Seed = seed;
    const std::size_t n = study.Sessions.size();
    if (n < 2) {
        null.Reason = NoOtherSessionToPair;
        return null;
    }
    TTimedRunOptions quiet = options;
    quiet.Analysis.ShowAlign = false;
    quiet.Analysis.ShowKappaTable = false;
    quiet.KeepAlignments = false;
    TUnitDraw draw(seed);
    TTimedStudy permuted;
    permuted.Codes = study.Codes;
    permuted.Sessions.resize(n);
    // Sessions of one recording share what was recorded: then each session's partner comes
    // from another recording, drawn independently; otherwise a permutation without fixed point.
    const bool shared = SessionsShareRecordings(study);
    if (shared && !EverySessionHasAnotherRecording(study)) {
        null.Reason = NoOtherRecordingToPair;
        return null;
    }
    for (int r = 0; r < replicates; ++r) {
        const std::vector<std::size_t> order =
            shared ? DrawOtherRecordingPartners(study, draw) : DrawDerangement(n, draw);
        for (std::size_t s = 0; s < n; ++s) {
            permuted.Sessions[s].Name = study.Sessions[s].Name;
            permuted.Sessions[s].Events[0] = study.Sessions[s].Events[0];
            permuted.Sessions[s].Events[1] = study.Sessions[order[s]].Events[1];
        }
        TNotesCounter discarded;
        const TTimedRunResult run = RunTimedStudy(permuted, quiet, discarded);
        if (keepMargins)
            null.Margins.push_back(MarginsOf(run.Counts, run.CodeCount));
        if (!run.Summary.Kappa) {
            ++null.Undefined;
            continue;
        }
        null.Kappas.push_back(*run.Summary.Kappa);
    }
    if (null.Kappas.empty()) {
        null.Reason = replicates > 0 ? "every permutation undefined" : "no permutations";
        return null;
    }
    // The figures of a segment pair's null, by the same rule.
    TKappaNull figures;
    SummariseNull(null.Kappas, observedKappa, figures);
    null.Mean = figures.Mean;
    null.Percentile95 = figures.Percentile95;
    null.PValue = figures.PValue;
    null.Rescaled = figures.Rescaled;
    return null;
}

} // namespace varnik
