/*
 * Turns a finished team study into a folder of CSV, JSON and HTML files. WriteTeamReportFolder
 * checks the target against the study's inputs, builds the base report of the summed matrices once
 * with TeamBaseReport, then has TeamFile make the text for each name in TeamReportFiles.
 * TimedTeamFiles supplies the one file per observer that a timed team's TTeamReport holds. The
 * study is reached through a plain pointer, which must be set and stay valid while the folder is
 * written.
 */
#include "report/TeamReport.h"

#include "core/io/AtomicFile.h"
#include "core/io/InputsSpared.h"
#include "report/JsonParts.h"
#include "report/ReportCsv.h"
#include "report/TimedReport.h"

#include <filesystem>

namespace varnik::report {
namespace {

std::string TeamFile(const TTeamReport& team, const TReport& base, const std::string& name) {
    if (name == "codes.csv")
        return CodesCsv(base);
    if (name == "pairs.csv")
        return TeamPairsCsv(*team.Study);
    if (name == "observers.csv")
        return TeamObserversCsv(*team.Study);
    if (name == "matrix.csv")
        return MatrixCsv(base);
    if (name == "report.json")
        return TeamReportJson(team).dump(2) + "\n";
    // Every name without a branch above ends here, report.html among them, so a new name in
    // TeamReportFiles needs its own branch or it is filled with the page.
    return TeamPageHtml(team);
}

} // namespace

TReport TeamBaseReport(const TTeamReport& team) {
    const TTeamStudyResult& study = *team.Study;
    TReport report = ReportOfRun(study.Summed);
    report.Files = team.Files;
    report.Interval = study.Team.Interval;
    report.Unit = study.Unit;
    // The units left out in turn are of the kind the study names in Unit, sessions or segments, so
    // the error and the unit shown beside it agree.
    report.StandardError =
        JackknifeKappa(study.Unit == TBootstrapUnit::Session ? UnitsBySession(study.Summed)
                                                             : UnitsBySegment(study.Summed),
                       study.CodeCount);
    report.Null = study.TeamNull;
    if (report.Null)
        report.Null->Margins.clear();
    // The benchmark simulates two observers of one accuracy: a team's kappa has none, and its
    // report says so rather than leave an empty curve without a word.
    report.Fallible.Reason = TeamHasNoFallibleBenchmark;
    if (study.Team.Interval)
        report.Fallible.Seed = study.Team.Interval->Seed;
    return report;
}

std::vector<TFileFacts> TimedTeamFiles(const TTimedTeamStudy& team,
                                       const std::vector<std::string>& sources) {
    std::vector<TFileFacts> facts;
    for (std::size_t o = 0; o < team.Observers.size(); ++o) {
        // An observer without events in any session keeps this first source, so sources must not
        // be empty when the team has observers.
        std::string file = sources.front();
        for (const TTimedTeamSession& session : team.Sessions) {
            if (!session.Events[o].empty()) {
                file = session.Events[o].front().Origin.File;
                break;
            }
        }
        facts.push_back(SourceFacts(file));
    }
    return facts;
}

void WriteTeamReportFolder(const TTeamReport& team, const std::string& folder) {
    std::vector<std::string> sources;
    for (const TFileFacts& file : team.Files)
        sources.push_back(file.Path);
    // Runs before the folder is made and before the first file is replaced, while the inputs are
    // still untouched.
    CheckFilesSpareInputs(folder, TeamReportFiles, sources,
                          team.EventFiles ? "an event file of the team" : "a source");
    MakeReportFolder(folder);
    const TReport base = TeamBaseReport(team);
    for (const std::string& name : TeamReportFiles) {
        // Each file is committed on its own, so a failure part-way leaves the earlier names new
        // and the later ones as they were.
        TAtomicFile file((std::filesystem::path(folder) / name).string());
        file.Write(TeamFile(team, base, name));
        file.Commit();
    }
}

void WriteTeamReportFolder(const TTeamStudyResult& study, const std::vector<TFileFacts>& files,
                           const std::string& folder) {
    WriteTeamReportFolder({&study, files, true, std::nullopt}, folder);
}

} // namespace varnik::report
