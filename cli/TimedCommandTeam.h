#pragma once
// varnik-cli timed over a team of three or more observers: every pair the team study needs
// taken out of the team (PairStudyOf) and run through RunTimedReport with one set of options
// and one seed, as the two-observer study of that pair runs; then the team engine over the
// pairs' runs, their code tables made the team's.

#include "core/run/TimedReport.h"
#include "core/state/TimedTeam.h"
#include "core/team/TeamStudy.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnik::cli {

struct TTimedTeamReport {
    std::vector<std::pair<std::size_t, std::size_t>> Order; // the pairs, in TeamPairOrder
    std::vector<TTimedStudyReport> Pairs;                   // each as its own study left it
    TTeamStudyResult Team;
};

// Each pair's Notes go to notes after a line naming its observers, and then onPair is given
// its report (for what the command writes after a pair's Notes). Throws as RunTimedReport,
// and TeamInputError where the pairs cannot make a team.
TTimedTeamReport RunTimedTeam(const TTimedTeamStudy& team, const TTimedReportOptions& options,
                              std::optional<std::size_t> reference, TNotesSink& notes,
                              const std::function<void(const TTimedStudyReport&)>& onPair);

// Each observer's source, as a team's report names one file per observer: where the
// observer's events came from (one file for every tier of an ELAN file, each file for one
// tier of each), else the first source.
std::vector<TFileFacts> ObserverSources(const TTimedTeamStudy& team,
                                        const std::vector<std::string>& sources);

// The code table of every pair's codes together, ordered as a timed study's code table.
std::vector<std::string> TeamCodeTable(const std::vector<TTimedStudyReport>& pairs);

// The team null's aligner (TTeamAligner): observer first's events of session a aligned with
// observer second's of session b over the team's code table (codes), as the timed run aligns
// a pair with options.
TTeamAligner TimedTeamAligner(const TTimedTeamStudy& team, const std::vector<std::string>& codes,
                              const TTimedRunOptions& options);

// A pair's run over the team's code table (codes, nil first): its cells, counts, weights and
// abbreviations re-indexed; its kappa fit kept, the fit of the pair's own study.
TAgreementRun OnTeamCodes(const TAgreementRun& run, const std::vector<std::string>& codes,
                          TWeightPreset preset);

} // namespace varnik::cli
