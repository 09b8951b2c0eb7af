#include "cli/CliOptions.h"

namespace varnik::cli {

// Analysis is copied whole, so RunPair must set the decimal separator before this is called.
// Summarise, KeepColumns and the file loaders keep their defaults for the caller to fill in.
TPairReportOptions PairReportOptionsOf(const TCliOptions& options) {
    TPairReportOptions pair;
    pair.Preset = options.Preset;
    pair.Analysis = options.Analysis;
    pair.Bootstrap = options.Bootstrap;
    pair.Unit = options.BootstrapUnit;
    // The null draws from the bootstrap's seed: one seed makes the whole report again.
    pair.Null.Replicates = options.NullReplicates;
    pair.Null.Seed = options.Bootstrap.Seed;
    return pair;
}

} // namespace varnik::cli
