#include "core/run/TimedReport.h"

namespace varnik {

TTimedStudyReport RunTimedReport(const TTimedStudy& study, const TTimedReportOptions& options,
                                 TNotesSink& notes) {
    TTimedStudyReport report;
    report.Run = RunTimedStudy(study, options.Run, notes);
    if (!options.Scan.empty())
        report.Scan = ScanTolerances(study, options.Run, options.Scan);
    if (options.Bootstrap.Replicates > 0)
        report.Interval = BootstrapSessions(report.Run, options.Bootstrap);
    if (options.NullReplicates > 0)
        report.Null = PermutationNullKappa(study, options.Run, report.Run.Summary.Kappa,
                                           options.NullReplicates, options.Bootstrap.Seed,
                                           options.KeepNullMargins);
    return report;
}

} // namespace varnik
