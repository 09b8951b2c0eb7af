#pragma once
// The last run of a pair kept for a report asked of it later, as the desktop program keeps
// it between the user's Align events and File, Save agreement report…: what RunPairReport
// keeps of its own run (the results, the parameters, the files' facts), taken when the run
// ends because the weights, the abbreviations and the pair may change before the report is
// asked for, and the report's options made from the run's own and the report's choices.

#include "core/run/PairReport.h"
#include "core/state/AnalysisState.h"

#include <array>
#include <memory>
#include <string>

namespace varnik {

struct TPairSession {
    std::shared_ptr<const TPairReport> Run; // the run, as a report summarises it
    // The run's kept segments and weights, where the permutation null aligns; a worker
    // summing the report up is its only user while it works.
    std::shared_ptr<TAnalysisState> NullState;

    bool HasRun() const { return Run != nullptr; }
};

// Keeps the run that state's pair ended with; nothing when it did not reach its kappa.
// paths: the two files; their bytes are counted from the lines state read, as varnik-cli
// counts them.
TPairSession KeepPairRun(const TAnalysisState& state, TRunResult results,
                         const std::array<std::string, 2>& paths, TWeightPreset preset,
                         const TAnalysisOptions& analysis);

// What a report asks beside the run: the interval's level, replicates and unit, and the
// replicates of the chance baseline.
struct TReportChoices {
    double Level = TBootstrapOptions{}.Level;
    int Replicates = TBootstrapOptions{}.Replicates;
    TBootstrapUnit Unit = TPairReportOptions{}.Unit;
    int NullReplicates = TNullOptions{}.Replicates;
};

// The options of a report of session's run (its preset and tie rule; where there is no run,
// preset and analysis as given) with choices, the columns kept for the page.
TPairReportOptions PairSessionReportOptions(const TPairSession& session, TWeightPreset preset,
                                            const TAnalysisOptions& analysis,
                                            const TReportChoices& choices);

} // namespace varnik
