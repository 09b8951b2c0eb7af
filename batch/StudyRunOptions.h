#pragma once
// What every pair of a batch study runs with: a single pair's options, the threads, where the
// report folders go and the timed pairs' default tolerance. Both fronts fill it: varnik-cli
// batch from its command line, the window from its Compute options.

#include "core/agreement/TimeUnitKappa.h"
#include "core/run/PairReport.h"

#include "core/study/StudyPlan.h"
#include "core/study/StudyRow.h"

#include <optional>
#include <string>

namespace varnik::batch {

struct TStudyRunOptions {
    TPairReportOptions Pair;         // its file loaders are not used
    int Jobs = 1;                    // threads, at least 1
    std::string ReportDir;           // empty: no report folders and no study page
    std::optional<double> Tolerance; // seconds, for a timed manifest's pairs without their own
    double TimeUnit = DefaultTimeUnitSeconds; // the timed pairs' time-unit kappa's tick
    bool Json = false;                        // the table as a JSON array, else CSV
};

} // namespace varnik::batch
