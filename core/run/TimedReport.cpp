/*
 * Runs a timed study once and derives the further figures from it: the time-unit kappa takes the
 * run's code table, and the null takes its observed kappa and a cell budget. The main run
 * therefore comes first, while the scan makes runs of its own.
 */
#include "core/run/TimedReport.h"

namespace varnik {

TTimedStudyReport RunTimedReport(const TTimedStudy& study, const TTimedReportOptions& options,
                                 TNotesSink& notes) {
    TTimedStudyReport report;
    report.Run = RunTimedStudy(study, options.Run, notes);
    if (!options.Scan.empty()) {
        TBootstrapOptions scanBootstrap = options.Bootstrap;
        scanBootstrap.KeepReplicates = false;
        const auto intervalOf = [&report, &scanBootstrap](const TTimedRunResult& run) {
            // Called once per tolerance, just after that tolerance's point is added, so
            // ScanIntervals[i] belongs to Scan[i].
            report.ScanIntervals.push_back(BootstrapSessions(run, scanBootstrap));
        };
        // An empty std::function tests false, so with 0 replicates ScanTolerances makes no
        // callback.
        report.Scan = ScanTolerances(study, options.Run, options.Scan,
                                     options.Bootstrap.Replicates > 0
                                         ? std::function<void(const TTimedRunResult&)>(intervalOf)
                                         : std::function<void(const TTimedRunResult&)>());
    }
    if (options.Bootstrap.Replicates > 0)
        report.Interval = BootstrapSessions(report.Run, options.Bootstrap);
    report.TimeUnit = TimeUnitKappa(study, report.Run.Codes, options.TimeUnit);
    if (options.Bootstrap.Replicates > 0 && report.TimeUnit.Ticks > 0) {
        TBootstrapOptions ticks = options.Bootstrap;
        ticks.KeepReplicates = false;
        report.TimeUnit.Interval = BootstrapTimeUnitKappa(report.TimeUnit.Sessions, ticks);
    }
    if (options.Null.Replicates > 0)
        report.Null = PermutationNullKappa(study, options.Run, report.Run.Summary.Kappa,
                                           options.Null, TimedNullCellBudget(report.Run));
    return report;
}

} // namespace varnik
