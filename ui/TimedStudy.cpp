#include "ui/TimedStudy.h"

#include "core/base/Errors.h"
#include "core/run/TimedChance.h"
#include "report/ReportFolder.h"

#include <utility>

namespace varnik::ui {

std::vector<std::string> StudyProblemLines(const sources::TImportResult& imported) {
    std::vector<std::string> lines;
    for (const sources::TImportProblem& problem : imported.Problems)
        lines.push_back(sources::ImportProblemLine(problem));
    return lines;
}

TWindowStudy RunWindowStudy(std::vector<std::string> sources, sources::TImportResult imported,
                            const TAnalysisOptions& analysis, TNotesSink& notes) {
    TWindowStudy study;
    study.Sources = std::move(sources);
    study.Imported = std::move(imported);
    study.Run.Analysis = analysis;
    // The D, L and P matrices are never shown for a timed study.
    study.Run.Analysis.ShowDLPMatrices = false;
    study.Run.KeepAlignments = true; // for the report's timelines
    study.Result = RunTimedStudy(study.Imported.Study, study.Run, notes);
    if (!study.Result.Kappa.Defined())
        throw FloatError::Invalid();
    return study;
}

bool WriteStudyReport(const TWindowStudy& study, TBootstrapOptions bootstrap, int permutations,
                      const std::string& folder, const std::atomic<bool>& cancelled) {
    bootstrap.Cancel = &cancelled;
    report::TTimedReport report;
    report.Study = &study.Imported.Study;
    report.Run = &study.Result;
    report.Options = study.Run;
    report.Sources = study.Sources;
    if (bootstrap.Replicates > 0)
        report.Interval = BootstrapSessions(study.Result, bootstrap);
    if (!cancelled && permutations > 0)
        report.Null =
            PermutationNullKappa(study.Imported.Study, study.Run, study.Result.Summary.Kappa,
                                 {permutations, bootstrap.Seed}, TimedNullCellBudget(study.Result));
    if (cancelled)
        return false;
    report::WriteReportFolder(report, folder);
    return true;
}

} // namespace varnik::ui
