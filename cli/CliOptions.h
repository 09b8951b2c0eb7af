#pragma once
// The command line of varnik-cli.

#include "core/agreement/Bootstrap.h"
#include "core/agreement/TimeUnitKappa.h"
#include "core/run/PairReport.h"
#include "core/state/AnalysisOptions.h"

#include <string>

namespace varnik::cli {

struct TCliOptions {
    TAnalysisOptions Analysis;
    TWeightPreset Preset = TWeightPreset::InsertDelete2Substitute1;
    std::string File1;
    std::string File2;
    std::string NotesFile; // --notes: also save the Notes as Rich Text Format
    std::string ReportDir; // --report-dir: also write the agreement report there
    TBootstrapOptions Bootstrap;
    TBootstrapUnit BootstrapUnit = TBootstrapUnit::Session;
    int NullReplicates = 200;                 // --null: replicates of the permutation null, 0 none
    double TimeUnit = DefaultTimeUnitSeconds; // --time-unit: the time-unit kappa's tick, timed
    bool Version = false;
};

// What a pair's run takes from the analysis options: preset, display options, tie rule, the
// interval's options. What to keep and where the files come from is the caller's.
TPairReportOptions PairReportOptionsOf(const TCliOptions& options);

} // namespace varnik::cli
