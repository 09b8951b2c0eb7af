/*
 * Carries a team study from a list of files to its report folder. MakeWindowTeam fills the paths,
 * observers and options, RunWindowTeam stores its result in team.Run, and the last two functions
 * read only that result and the paths, so they must follow a run.
 */
#include "ui/WindowTeam.h"

#include "core/team/TeamObservers.h"
#include "report/TeamReport.h"
#include "ui/BatchStudy.h"
#include "ui/StudyChoices.h"

#include <algorithm>
#include <thread>

namespace varnik::ui {

bool IsTeamOfEventFiles(const QStringList& paths) {
    return paths.size() > 2 && std::none_of(paths.begin(), paths.end(), IsStudySource);
}

bool MakeWindowTeam(const std::vector<std::string>& paths, TWeightPreset preset,
                    const TAnalysisOptions& analysis, const TReportSettings& settings,
                    TWindowTeam& team, std::string& refusal) {
    // Checked before team is touched, so a refusal leaves it as it was.
    if (const std::string repeated = RepeatedFile(paths); !repeated.empty()) {
        refusal = "The same event file given twice: " + repeated + ".";
        return false;
    }
    team.Paths = paths;
    team.Observers = ObserverNames(paths);
    team.Options.Pair = StudyPairOptions(preset, analysis, settings);
    const std::size_t pairs = paths.size() * (paths.size() - 1) / 2;
    // One job per pair at most: 4 files make 6 pairs, so 8 threads give 6 jobs and 4 threads give
    // 4. hardware_concurrency may return 0 when unknown, hence the floor of 1.
    team.Options.Jobs = static_cast<int>(
        std::min<std::size_t>(pairs, std::max(1u, std::thread::hardware_concurrency())));
    return true;
}

bool RunWindowTeam(TWindowTeam& team, const std::atomic<bool>& cancelled) {
    // A copy, so that team.Options keeps no pointer to the caller's flag after the run.
    TClassicTeamOptions options = team.Options;
    options.Pair.Bootstrap.Cancel = &cancelled;
    options.Pair.Null.Cancel = &cancelled;
    team.Run = RunClassicTeam(team.Paths, team.Observers, options);
    return !cancelled;
}

std::vector<std::string> TeamFailureLines(const TWindowTeam& team) {
    // Failed holds an index into Pairs.
    const TPairReport& pair = team.Run.Pairs[*team.Run.Failed];
    std::vector<std::string> lines = {"In the pair " + pair.Files[0].Path + " and " +
                                      pair.Files[1].Path + ":"};
    lines.insert(lines.end(), pair.Messages.begin(), pair.Messages.end());
    return lines;
}

void WriteWindowTeamReport(const TWindowTeam& team, const std::string& folder) {
    report::WriteTeamReportFolder(*team.Run.Study, ObserverFiles(team.Run, team.Paths.size()),
                                  folder);
}

} // namespace varnik::ui
