#include "ui/TimedStudy.h"

#include "report/ReportFolder.h"
#include "report/TimedReport.h"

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
    options.Null.Seed = options.Bootstrap.Seed;
    return options;
}

bool RunWindowStudy(TWindowStudy& study, const std::atomic<bool>& cancelled) {
    TTimedReportOptions options = study.Options;
    options.Bootstrap.Cancel = &cancelled;
    options.Null.Cancel = &cancelled;
    study.Report = RunTimedReport(study.Imported.Study, options, study.Notes);
    return !cancelled;
}

void WriteStudyReport(const TWindowStudy& study, const std::string& folder) {
    report::WriteReportFolder(
        report::TimedReportOf(study.Imported.Study, study.Report, study.Options.Run, study.Sources),
        folder);
}

} // namespace varnik::ui
