#pragma once
// The report folder of a timed study: report.json (every figure, per code and per session, the
// onset figures, the bootstrap interval over sessions, the permutation null and the tolerance
// scan), sessions.csv, matrix.csv, scan.csv and report.html with a timeline per session.

#include "core/run/TimedChance.h"
#include "core/run/TimedRun.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace varnik::report {

// What the report of a timed study is made of; the interval and the null are optional.
struct TTimedReport {
    const TTimedStudy* Study = nullptr;   // the events the run aligned (for the timelines)
    const TTimedRunResult* Run = nullptr; // run with KeepAlignments for the timelines
    std::vector<TToleranceScanPoint> Scan;
    std::optional<TKappaInterval> Interval;
    std::optional<TKappaNull> Null;
};

nlohmann::ordered_json TimedReportJson(const TTimedReport& report);

// One row per session: name, events of each observer, LCS, GLD, paired events, proportion
// paired, median and 95th percentile of the onset differences, the session's own kappa.
std::string TimedSessionsCsv(const TTimedRunResult& run);

// One row per tolerance of the scan.
std::string ToleranceScanCsv(const std::vector<TToleranceScanPoint>& scan);

// Creates folder when missing and writes the files into it, each replaced in one step.
// Throws FileError naming the file or folder that cannot be written.
void WriteTimedReportFolder(const TTimedReport& report, const std::string& folder);

// The same files as a new folder that replaces folder whole (TAtomicFolder), for a study's
// pair folders. folder's parent must exist.
void ReplaceTimedReportFolder(const TTimedReport& report, const std::string& folder);

} // namespace varnik::report
