#pragma once
// A timed study from its events to everything its report shows, as RunPairReport is for a
// pair: the run with its Notes, the tolerance scan, the bootstrap interval over sessions and
// the permutation null. The timed command and batch's timed pairs both run it; only what
// they do with the value differs.

#include "core/agreement/Bootstrap.h"
#include "core/agreement/TimeUnitKappa.h"
#include "core/base/NotesSink.h"
#include "core/run/TimedChance.h"
#include "core/run/TimedRun.h"
#include "core/state/TimedEvents.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik {

struct TTimedReportOptions {
    TTimedRunOptions Run;
    std::vector<double> Scan;    // tolerances to scan; none: no scan
    TBootstrapOptions Bootstrap; // Replicates 0: no interval
    TNullOptions Null;           // Replicates 0: no null; within TimedNullCellBudget
    // The time-unit kappa's tick, seconds; its interval draws as Bootstrap asks.
    double TimeUnit = DefaultTimeUnitSeconds;
};

struct TTimedStudyReport {
    TTimedRunResult Run;
    std::vector<TToleranceScanPoint> Scan;
    // One per scan point, drawn from the same resampled sessions as Interval (the same seed);
    // empty when the bootstrap is off.
    std::vector<TKappaInterval> ScanIntervals;
    std::optional<TKappaInterval> Interval;
    std::optional<TKappaNull> Null;
    TTimeUnitKappa TimeUnit; // beside the event kappa

    // The kappa is 0/0: the run wrote no kappa line, and the report says why.
    bool KappaUndefined() const { return !Run.Kappa.Defined(); }
};

// Runs the study (its Notes to notes), then the scan, the interval and the null as options
// ask; the scan, interval and null also when the kappa is 0/0, so the report can show what
// there is. Throws as RunTimedStudy.
TTimedStudyReport RunTimedReport(const TTimedStudy& study, const TTimedReportOptions& options,
                                 TNotesSink& notes);

} // namespace varnik
