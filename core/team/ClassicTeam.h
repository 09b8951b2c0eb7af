#pragma once
// A team of k event files of one structure, run as the two-observer study runs each of its
// pairs (RunPairReport, the same checks, messages and figures), then made one team study.

#include "core/run/PairReport.h"
#include "core/team/TeamStudy.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik {

struct TClassicTeamOptions {
    // Every pair's run; its results are kept and summarised whatever Summarise says, and its
    // file loaders are not used (every file is read by several pairs).
    TPairReportOptions Pair;
    std::optional<std::size_t> Reference;
    int Jobs = 1; // pairs run at once
};

struct TClassicTeam {
    std::vector<std::string> Paths;
    std::vector<TPairReport> Pairs; // in TeamPairOrder
    // The first pair, in that order, whose run did not reach its kappa; then no Study.
    std::optional<std::size_t> Failed;
    std::optional<TTeamStudyResult> Study;
};

// observers: the names the study shows, one per path. Throws what RunTeamStudy throws.
TClassicTeam RunClassicTeam(const std::vector<std::string>& paths,
                            const std::vector<std::string>& observers,
                            const TClassicTeamOptions& options);

} // namespace varnik
