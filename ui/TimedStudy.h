#pragma once
// File, Open study…: one source of timed events (a BORIS project or export, an ELAN file, a
// tidy table) read with the selectors chosen, its sessions aligned whole at the tolerance
// chosen, its interval and null drawn as the report settings say, and its report folder the
// one varnik-cli timed --report-dir writes for the same selectors and options. Three or more
// observers chosen make a team, run and reported as varnik-cli timed runs the same team.

#include "core/base/NotesSink.h"
#include "core/run/TimedReport.h"
#include "core/team/TimedTeamRun.h"
#include "import/ImportSources.h"
#include "ui/SettingsStore.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnik::ui {

struct TWindowStudy {
    std::vector<std::string> Sources; // as read, for the report's files
    sources::TImportResult Imported;
    TTimedReportOptions Options;
    TTimedStudyReport Report;
    // A team (Imported.Team has sessions): its reference, if one was chosen, and its run.
    std::optional<std::size_t> Reference;
    std::optional<TTimedTeamReport> Team;
    // The run's Notes lines, written by the worker and shown by the window once it has ended.
    TNotesLines Notes;
};

// The source's problems, one line each, as varnik-cli timed lists them.
std::vector<std::string> StudyProblemLines(const sources::TImportResult& imported);

// The options of varnik-cli timed --report-dir --tolerance tolerance with analysis's tie
// rule and display options and the report settings' interval and baseline.
TTimedReportOptions StudyReportOptions(double tolerance, const TAnalysisOptions& analysis,
                                       const TReportSettings& settings);

// A team's options of varnik-cli timed --report-dir: every interval and null drawn, for the
// figures shown beside the leave-one-out flags, and no pair's alignments kept.
TTimedReportOptions TeamReportOptions(TTimedReportOptions options);

bool IsTeamStudy(const TWindowStudy& study);

// The team's reference named name ("" for none), or false with the reason in refusal when
// the team has no such observer.
bool SetTeamReference(TWindowStudy& study, const std::string& name, std::string& refusal);

// How many pairs the team runs: every two observers, or each against the reference.
std::size_t TeamPairCount(const TWindowStudy& study);

// How many of a team's pairs have run, told from the worker's thread.
using TPairsDone = std::function<void(std::size_t done)>;

// The worker's part: runs the study (or the team) into study.Report (study.Team) and
// study.Notes; false when cancelled was set meanwhile (the report is then incomplete). Throws
// as RunTimedStudy (RunTimedTeam).
bool RunWindowStudy(TWindowStudy& study, const std::atomic<bool>& cancelled,
                    const TPairsDone& pairsDone = {});

// A study whose kappa is 0/0 (a team's: the team kappa's) has no report.
bool StudyKappaUndefined(const TWindowStudy& study);

// Writes the report folder of a study that has run. Throws what writing throws.
void WriteStudyReport(const TWindowStudy& study, const std::string& folder);

} // namespace varnik::ui
