/*
 * Turns an imported source and the window's settings into run options, runs the study and writes
 * its report folder. The options are built first, then a team's reference is set, then
 * RunWindowStudy fills the study in place, and only after that do StudyKappaUndefined and
 * WriteStudyReport have results to read. Whether the import holds team sessions decides which run
 * is made; afterwards the presence of study.Team decides which result is read.
 */
#include "ui/TimedStudy.h"

#include "import/NamesInMessages.h"
#include "import/SourceRead.h"
#include "report/ReportFolder.h"
#include "report/TeamReport.h"
#include "report/TeamText.h"
#include "report/TimedReport.h"

#include <algorithm>

namespace varnik::ui {

std::vector<std::string> StudyProblemLines(const sources::TImportResult& imported) {
    std::vector<std::string> lines;
    for (const sources::TImportProblem& problem : imported.Problems)
        lines.push_back(sources::ImportProblemLine(problem));
    return lines;
}

TTimedReportOptions StudyReportOptions(double tolerance, const TAnalysisOptions& analysis,
                                       const TReportSettings& settings) {
    TTimedReportOptions options;
    options.Run.Tolerance = tolerance;
    options.Run.Analysis = analysis;
    // The D, L and P matrices are never shown for a timed study.
    options.Run.Analysis.ShowDLPMatrices = false;
    options.Run.KeepAlignments = true; // for the report's timelines
    options.Bootstrap.Level = settings.IntervalLevel;
    options.Bootstrap.Replicates = settings.IntervalReplicates;
    options.Null.Replicates = settings.BaselineReplicates;
    // Bootstrap.Seed is not set here, so the interval and the null both start from the seed the
    // options come with, and equal settings give equal seeds.
    options.Null.Seed = options.Bootstrap.Seed;
    return options;
}

TTimedReportOptions TeamReportOptions(TTimedReportOptions options) {
    options.Run.KeepAlignments = false;
    return options;
}

bool IsTeamStudy(const TWindowStudy& study) {
    return !study.Imported.Team.Sessions.empty();
}

bool SetTeamReference(TWindowStudy& study, const std::string& name, std::string& refusal) {
    // Cleared before the name is looked up, so a refused name leaves the team without a reference,
    // not with the earlier one.
    study.Reference.reset();
    if (name.empty())
        return true;
    const std::vector<std::string>& observers = study.Imported.Team.Observers;
    const auto at = std::find(observers.begin(), observers.end(), name);
    if (at == observers.end()) {
        refusal = "The team has no observer " + sources::InQuotes(name) + " (it has " +
                  sources::QuotedNames(observers) + ").";
        return false;
    }
    // The reference is kept as an index into Observers: with observers A, B, C the name B gives 1.
    study.Reference = static_cast<std::size_t>(at - observers.begin());
    return true;
}

std::size_t TeamPairCount(const TWindowStudy& study) {
    // Four observers give 6 pairs, or 3 once one of them is the reference.
    return TeamPairOrder(study.Imported.Team.Observers.size(), study.Reference).size();
}

namespace {

// Thrown between a team's pairs once cancelled: the pairs left are not begun.
struct TTeamCancelled {};

bool RunTeam(TWindowStudy& study, const TTimedReportOptions& options,
             const std::atomic<bool>& cancelled, const TPairsDone& pairsDone) {
    std::size_t done = 0;
    try {
        // Assigned only when the whole team has run: a throw from the callback leaves study.Team
        // as it was.
        study.Team = RunTimedTeam(study.Imported.Team, options, study.Reference, study.Notes,
                                  [&](const TTimedStudyReport&) {
                                      // The callback returns nothing, so throwing is how it stops
                                      // the run. The flag is tested before counting, so a pair
                                      // that ends after the cancel is not reported as done.
                                      if (cancelled)
                                          throw TTeamCancelled{};
                                      // The default pairsDone is empty, and calling an empty
                                      // std::function throws.
                                      if (pairsDone)
                                          pairsDone(++done);
                                  });
    } catch (const TTeamCancelled&) {
        return false;
    }
    study.Notes.AppendLine("");
    for (const std::string& line :
         report::TeamTextLines(study.Team->Team, options.Run.Analysis.DecimalSeparator))
        study.Notes.AppendLine(line);
    // A cancel that comes after the last pair's callback still returns false, though study.Team is
    // then set.
    return !cancelled;
}

} // namespace

bool RunWindowStudy(TWindowStudy& study, const std::atomic<bool>& cancelled,
                    const TPairsDone& pairsDone) {
    // The cancel pointers go into a copy: study.Options is read again for the report and must not
    // keep the address of a flag that belongs to the caller.
    TTimedReportOptions options = study.Options;
    options.Bootstrap.Cancel = &cancelled;
    options.Null.Cancel = &cancelled;
    if (IsTeamStudy(study))
        return RunTeam(study, options, cancelled, pairsDone);
    study.Report = RunTimedReport(study.Imported.Study, options, study.Notes);
    return !cancelled;
}

bool StudyKappaUndefined(const TWindowStudy& study) {
    return study.Team ? !study.Team->Team.Team.Kappa : study.Report.KappaUndefined();
}

void WriteStudyReport(const TWindowStudy& study, const std::string& folder) {
    if (study.Team) {
        report::WriteTeamReportFolder({&study.Team->Team,
                                       report::TimedTeamFiles(study.Imported.Team, study.Sources),
                                       false, study.Options.Run.Tolerance},
                                      folder);
        return;
    }
    report::WriteReportFolder(
        report::TimedReportOf(study.Imported.Study, study.Report, study.Options.Run, study.Sources),
        folder);
}

} // namespace varnik::ui
