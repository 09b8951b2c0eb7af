#pragma once
// The report folder of a team study, whichever analysis ran its pairs: report.json (the team
// kappa's figures over the summed matrices in the keys every report has, and a "team"
// section), codes.csv and matrix.csv of the summed matrices, pairs.csv (one row per pair),
// observers.csv (one row per observer) and report.html (the heat map of the pairwise kappas,
// the leave-one-out table and the per-observer table).

#include "core/run/PairReport.h"
#include "core/state/TimedTeam.h"
#include "core/team/TeamStudy.h"
#include "report/Report.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace varnik::report {

inline const std::vector<std::string> TeamReportFiles{"codes.csv",  "pairs.csv",   "observers.csv",
                                                      "matrix.csv", "report.json", "report.html"};

struct TTeamReport {
    const TTeamStudyResult* Study = nullptr;
    // One per observer: event files with their events, sessions and segments, or a timed
    // team's sources (name, path and size only; EventFiles false).
    std::vector<TFileFacts> Files;
    bool EventFiles = true;
    // A timed team's tolerance in seconds, written as a timed report's parameters write it.
    std::optional<double> Tolerance;
};

// Each observer of a timed team's source, as the team's report names one file per observer:
// where the observer's events came from (one file for every tier of an ELAN file, each file for
// one tier of each), else the first of sources.
std::vector<TFileFacts> TimedTeamFiles(const TTimedTeamStudy& team,
                                       const std::vector<std::string>& sources);

inline constexpr const char* TeamHasNoFallibleBenchmark =
    "the benchmark simulates two observers, not a team";

// The report of the team's summed run: its summary, counts, interval, null and standard error.
TReport TeamBaseReport(const TTeamReport& team);

nlohmann::ordered_json TeamReportJson(const TTeamReport& team);
std::string TeamPairsCsv(const TTeamStudyResult& study);
std::string TeamObserversCsv(const TTeamStudyResult& study);
std::string TeamPageHtml(const TTeamReport& team);

// Writes the files into folder, as WriteReportFolder does for a pair (created when missing,
// each file replaced in one step, never over one of the files the study was made from).
void WriteTeamReportFolder(const TTeamReport& team, const std::string& folder);
// The same for event files.
void WriteTeamReportFolder(const TTeamStudyResult& study, const std::vector<TFileFacts>& files,
                           const std::string& folder);

} // namespace varnik::report
