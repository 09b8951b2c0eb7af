/*
 * Turns a manifest row with three or more observers into one table row holding the team's kappa.
 * RunTeamRow chooses the classic or the timed road; each runs the whole team, passes the result to
 * TakeTeamFigures and then writes the team's report folder if one is asked for. Failures become
 * the row's status and message: a failed pair or import ends the road early, and errors thrown by
 * the team run are caught and give a rejected row.
 */
#include "batch/TeamRow.h"

#include "batch/StudyPairJob.h"
#include "core/agreement/AgreementSummary.h"
#include "core/base/Errors.h"
#include "core/base/NotesSink.h"
#include "core/team/ClassicTeam.h"
#include "core/team/TeamObservers.h"
#include "core/team/TimedTeamRun.h"
#include "import/ImportSources.h"
#include "report/TeamReport.h"

namespace varnik::batch {
namespace {

// Both roads and the error path start from this row, so a failed team still shows its id and
// values and is marked as a team.
TStudyRow TeamRowOf(const TStudyPair& pair) {
    TStudyRow row;
    row.Id = pair.Id;
    row.Values = pair.Values;
    row.Team = true;
    return row;
}

// The team's figures: the summed run's summary, the team kappa with its interval and null.
void TakeTeamFigures(const TTeamStudyResult& study, TStudyRow& row) {
    TakeSummaryFigures(study.Summed.Summary, row);
    // The team kappa must be set after the summary's figures, so that it is the value the row ends
    // up with.
    row.Kappa = study.Team.Kappa;
    row.Message = "Team of " + std::to_string(study.Observers.size()) +
                  " observers: the kappa of their pairs' summed matrices; not pooled.";
    // The message is already filled here, so TakeInterval copies only the bounds and replicates;
    // the interval's text is appended separately just below.
    if (study.Team.Interval)
        batch::TakeInterval(*study.Team.Interval, study.Unit, row);
    if (const std::string said =
            study.Team.Interval ? batch::IntervalMessage(*study.Team.Interval, study.Unit) : "";
        !said.empty())
        row.Message += " " + said;
    // The replicate margins are not taken, as they serve the pooled null and a team is not pooled.
    if (study.TeamNull && study.TeamNull->Defined) {
        row.NullMean = study.TeamNull->Mean;
        row.NullP = study.TeamNull->PValue;
        row.KappaRescaled = study.TeamNull->Rescaled;
    }
    if (!study.Team.Kappa) {
        // As a pair's 0/0: a finding, not a failure; but a team's matrix is not pooled.
        row.Status = TStudyStatus::Undefined;
        // This replaces the whole message, including the observer count and any interval text.
        row.Message = std::string("Team kappa 0/0: ") + KappaUndefinedWhy + " (" +
                      study.Summed.Summary.UndefinedReason + "); not pooled.";
    }
}

TStudyRow RunClassicTeamRow(const TStudyPair& pair, const TStudyRunOptions& options,
                            const std::string& reportFolder) {
    TStudyRow row = TeamRowOf(pair);
    TClassicTeamOptions asked;
    asked.Pair = options.Pair;
    const std::vector<std::string>& files = pair.TeamFiles;
    const TClassicTeam run = RunClassicTeam(files, ObserverNames(files), asked);
    // Failed holds the index of the pair that stopped the team. The row is unreadable if that pair
    // was, and rejected for any other status.
    if (run.Failed) {
        const TPairReport& failed = run.Pairs[*run.Failed];
        row.Status = failed.Status == TPairStatus::Unreadable ? TStudyStatus::Unreadable
                                                              : TStudyStatus::Rejected;
        // For files a.csv and b.csv with first message M, this reads "In the pair a.csv and b.csv:
        // M".
        row.Message = "In the pair " + failed.Files[0].Path + " and " + failed.Files[1].Path + ":" +
                      (failed.Messages.empty() ? "" : " " + failed.Messages.front());
        return row;
    }
    // Study is dereferenced only once a failed pair has been ruled out.
    TakeTeamFigures(*run.Study, row);
    if (!reportFolder.empty())
        WritePairFolder(
            pair,
            [&] {
                report::WriteTeamReportFolder(*run.Study, ObserverFiles(run, files.size()),
                                              reportFolder);
            },
            row);
    return row;
}

TTimedReportOptions TimedTeamOptions(const TTimedPairSources& sources,
                                     const TStudyRunOptions& options) {
    TTimedReportOptions asked;
    // The row's own tolerance wins, then the batch's, then the default: 0.5 in the row beats 1.0
    // for the batch, and a row without one gets 1.0.
    asked.Run.Tolerance =
        sources.Tolerance.value_or(options.Tolerance.value_or(DefaultToleranceSeconds));
    asked.Run.Preset = options.Pair.Preset;
    asked.Run.Analysis = options.Pair.Analysis;
    asked.Bootstrap = options.Pair.Bootstrap;
    asked.Null.Replicates = options.Pair.Null.Replicates;
    asked.Null.Seed = options.Pair.Null.Seed;
    asked.TimeUnit = options.TimeUnit;
    return asked;
}

TStudyRow RunTimedTeamRow(const TStudyPair& pair, const TStudyRunOptions& options,
                          const std::string& reportFolder) {
    TStudyRow row = TeamRowOf(pair);
    const TTimedPairSources& sources = *pair.Timed;
    const sources::TImportResult imported =
        sources::ImportSources(sources.Sources, sources.Selectors);
    // The first error ends the row; problems of lower severity are passed over and leave no trace
    // in it.
    for (const sources::TImportProblem& problem : imported.Problems) {
        if (problem.Severity == TSeverity::Error) {
            row.Status = TStudyStatus::Unreadable;
            row.Message = sources::ImportProblemLine(problem);
            return row;
        }
    }
    // No team sessions after an import without errors means that the sources did not yield a team,
    // whatever the manifest row named.
    if (imported.Team.Sessions.empty()) {
        row.Status = TStudyStatus::Rejected;
        row.Message = "The row names three or more observers, but its sources hold a pair.";
        return row;
    }
    TNotesCounter notes;
    try {
        const TTimedReportOptions asked = TimedTeamOptions(sources, options);
        // The callback does nothing with the reports it is handed, since the row needs only the
        // team's result.
        const TTimedTeamReport result = RunTimedTeam(imported.Team, asked, std::nullopt, notes,
                                                     [](const TTimedStudyReport&) {});
        TakeTeamFigures(result.Team, row);
        if (!reportFolder.empty())
            WritePairFolder(
                pair,
                [&] {
                    // A FileError thrown here is caught inside WritePairFolder, so it makes the
                    // row unwritable and does not reach the handler below, which would reject it.
                    report::WriteTeamReportFolder(
                        {&result.Team, report::TimedTeamFiles(imported.Team, sources.Sources),
                         false, asked.Run.Tolerance},
                        reportFolder);
                },
                row);
    } catch (const VarnikError& error) {
        row.Status = TStudyStatus::Rejected;
        row.Message = WithFinalPeriod(error.what());
    }
    return row;
}

} // namespace

// TeamInputError is caught around both roads, and the row is then built afresh, so no half-filled
// figures remain in it.
TStudyRow RunTeamRow(const TStudyPair& pair, const TStudyRunOptions& options,
                     const std::string& reportFolder) {
    try {
        return pair.Timed ? RunTimedTeamRow(pair, options, reportFolder)
                          : RunClassicTeamRow(pair, options, reportFolder);
    } catch (const TeamInputError& error) {
        // The pairs ran but do not make one team (their codes or units differ).
        TStudyRow row = TeamRowOf(pair);
        row.Status = TStudyStatus::Rejected;
        row.Message = WithFinalPeriod(error.what());
        return row;
    }
}

} // namespace varnik::batch
