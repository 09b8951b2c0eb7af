#pragma once
// What a timed study's report is made of, as the timed run leaves it, and its mapping into the
// one report value (Report.h) that report.json, the CSV files and report.html are written from.

#include "core/run/TimedChance.h"
#include "core/run/TimedReport.h"
#include "core/run/TimedRun.h"
#include "report/Report.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik::report {

// The interval and the null are optional.
struct TTimedReport {
    const TTimedStudy* Study = nullptr;   // the events the run aligned (for the timelines)
    const TTimedRunResult* Run = nullptr; // run with KeepAlignments for the timelines
    TTimedRunOptions Options;             // as the run was made: preset, tie rule, width
    std::vector<std::string> Sources;     // as given
    std::vector<TToleranceScanPoint> Scan;
    std::vector<TKappaInterval> ScanIntervals; // one per scan point; none: bootstrap off
    TTimeUnitKappa TimeUnit;
    std::optional<TKappaInterval> Interval;
    std::optional<TKappaNull> Null;
};

// A timed source as a report names it: its name, path and size (0 when it cannot be read).
TFileFacts SourceFacts(const std::string& path);

// The value points into report's study and run: they must outlive it. A source's size is
// read from the file system (0 when it cannot be).
TReport ReportOf(const TTimedReport& report);

// The report of a study as RunTimedReport left it: result and study must outlive it.
TTimedReport TimedReportOf(const TTimedStudy& study, const TTimedStudyReport& result,
                           const TTimedRunOptions& run, std::vector<std::string> sources);

} // namespace varnik::report
