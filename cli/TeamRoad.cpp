/*
 * Runs three or more event files as one team study and turns the outcome into output and an exit
 * status. AnalyseTeam first refuses arguments it cannot use, then hands the files to
 * RunClassicTeam. A failed pair ends the call through TellFailure before any Notes are made;
 * otherwise the study goes to the Notes and, if a report directory was given, to a report folder.
 */
#include "cli/TeamRoad.h"

#include "cli/CheckCommand.h"
#include "cli/ExitStatus.h"
#include "cli/NotesOutput.h"
#include "cli/OptionTable.h"
#include "core/base/Errors.h"
#include "core/team/ClassicTeam.h"
#include "core/team/TeamObservers.h"
#include "report/TeamReport.h"
#include "report/TeamText.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <thread>

namespace varnik::cli {
namespace {

// files and names run in parallel, so names must be at least as long as files. The first file that
// matches by name or path wins, even if a later one matches too.
std::optional<std::size_t> ReferenceIndex(const std::vector<std::string>& files,
                                          const std::vector<std::string>& names,
                                          const std::string& reference) {
    for (std::size_t o = 0; o < files.size(); ++o) {
        if (names[o] == reference || files[o] == reference)
            return o;
    }
    return std::nullopt;
}

// Meant for failed pairs: any status but Unreadable comes out as ExitRefused.
int StatusOf(const TPairReport& pair) {
    return pair.Status == TPairStatus::Unreadable ? ExitUsage : ExitRefused;
}

// A pair that did not reach its kappa: which pair, its messages and the problem behind them.
int TellFailure(const TClassicTeam& team, std::size_t p, std::ostream& err) {
    const TPairReport& pair = team.Pairs[p];
    err << "In the pair " << pair.Files[0].Path << " and " << pair.Files[1].Path << ":\n";
    for (const std::string& message : pair.Messages)
        err << message << '\n';
    const std::string line = FirstProblemLine(pair.Files[0].Path, pair.Files[1].Path);
    if (!line.empty())
        err << line << '\n';
    return StatusOf(pair);
}

int PairsAtOnce(std::size_t pairs) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. Six pairs
    // on four cores give 4 jobs, on eight cores 6.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<std::size_t>(pairs, cores));
}

} // namespace

int AnalyseTeam(const TCliOptions& options, const std::vector<std::string>& files,
                const std::string& reference, std::ostream& out, std::ostream& err) {
    // Each file takes part in several pairs, while standard input can be read through only once.
    if (std::find(files.begin(), files.end(), "-") != files.end())
        return UsageError("", "standard input ('-') cannot be one of three or more event files",
                          err);
    const std::string repeated = RepeatedFile(files);
    if (!repeated.empty())
        return UsageError("", "the same event file given twice: " + repeated, err);
    const std::vector<std::string> names = ObserverNames(files);
    TClassicTeamOptions team;
    team.Pair = PairReportOptionsOf(options);
    if (!reference.empty()) {
        team.Reference = ReferenceIndex(files, names, reference);
        if (!team.Reference)
            return UsageError("", "--reference names none of the files: " + reference, err);
    }
    team.Jobs = PairsAtOnce(files.size() * (files.size() - 1) / 2);
    const TClassicTeam run = RunClassicTeam(files, names, team);
    if (run.Failed)
        return TellFailure(run, *run.Failed, err);
    TCommandNotes notes(out, options.NotesFile);
    for (const std::string& line :
         report::TeamTextLines(*run.Study, options.Analysis.DecimalSeparator))
        notes.AppendLine(line);
    int status = ExitSuccess;
    // A Notes failure sets the status but does not keep the report folder from being written.
    if (!notes.Finish(err))
        status = ExitUsage;
    if (!options.ReportDir.empty()) {
        try {
            report::WriteTeamReportFolder(*run.Study, ObserverFiles(run, files.size()),
                                          options.ReportDir);
        } catch (const FileError& error) {
            err << WithFinalPeriod(error.what()) << '\n';
            status = ExitUsage;
        }
    }
    return status;
}

} // namespace varnik::cli
