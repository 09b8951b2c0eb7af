#pragma once
// File, Open study… of three or more event files: a team study, each pair run as the window
// runs a pair, as varnik-cli FILE1 FILE2 FILE3 ... runs them; its lines the Notes', its report
// folder the one varnik-cli FILE1 FILE2 FILE3 ... --report-dir writes.

#include "core/team/ClassicTeam.h"
#include "ui/SettingsStore.h"

#include <QStringList>

#include <atomic>
#include <string>
#include <vector>

namespace varnik::ui {

struct TWindowTeam {
    std::vector<std::string> Paths;
    std::vector<std::string> Observers;
    TClassicTeamOptions Options;
    TClassicTeam Run; // once run
};

// Three or more files, none a study's source: the event files of a team.
bool IsTeamOfEventFiles(const QStringList& paths);

// The team of paths with the window's options (as StudyPairOptions); a file given twice is
// refused with varnik-cli's reason in refusal.
bool MakeWindowTeam(const std::vector<std::string>& paths, TWeightPreset preset,
                    const TAnalysisOptions& analysis, const TReportSettings& settings,
                    TWindowTeam& team, std::string& refusal);

// The worker's part: runs every pair and the team study; false when cancelled meanwhile.
bool RunWindowTeam(TWindowTeam& team, const std::atomic<bool>& cancelled);

// What a pair that did not reach its kappa tells (team.Run.Failed is set), as varnik-cli does.
std::vector<std::string> TeamFailureLines(const TWindowTeam& team);

// Writes the report folder of a team that has its study. Throws what writing throws.
void WriteWindowTeamReport(const TWindowTeam& team, const std::string& folder);

} // namespace varnik::ui
