/*
 * Freezes a finished run into a session that a report can be made from later, and builds that
 * report's options. KeepPairRun moves the results in and copies the parameters and the null's
 * inputs, so later changes to the state do not reach them.
 */
#include "core/run/PairSession.h"

#include <utility>

namespace varnik {

TPairSession KeepPairRun(const TAnalysisState& state, TRunResult results,
                         const std::array<std::string, 2>& paths, TWeightPreset preset,
                         const TAnalysisOptions& analysis) {
    TPairSession session;
    if (!results.KappaFitted)
        return session;
    auto report = std::make_shared<TPairReport>();
    report->Status = TPairStatus::KappaWritten;
    report->Ran = true;
    report->Run = std::move(results);
    report->Files = {FileFactsOf(paths[0]), FileFactsOf(paths[1])};
    // FileLines is indexed from 1, report Files from 0.
    report->Files[0].Bytes = state.FileLines[1].TextBytes();
    report->Files[1].Bytes = state.FileLines[2].TextBytes();
    TPairReportOptions options;
    options.Preset = preset;
    options.Analysis = analysis;
    KeepRunParameters(state, options, *report);
    session.Run = std::move(report);
    session.NullState = NullStateOf(state);
    return session;
}

TPairReportOptions PairSessionReportOptions(const TPairSession& session, TWeightPreset preset,
                                            const TAnalysisOptions& analysis,
                                            const TReportChoices& choices) {
    TPairReportOptions options;
    options.Preset = session.HasRun() ? session.Run->Preset : preset;
    options.Analysis = analysis;
    // The tie rule follows the kept run, as the preset does, so the null aligns under the rule
    // that gave the observed kappa even if the current analysis options differ.
    if (session.HasRun())
        options.Analysis.TieRule = session.Run->TieRule;
    options.KeepColumns = true;
    options.Bootstrap.Level = choices.Level;
    options.Bootstrap.Replicates = choices.Replicates;
    options.Unit = choices.Unit;
    options.Null.Replicates = choices.NullReplicates;
    return options;
}

} // namespace varnik
