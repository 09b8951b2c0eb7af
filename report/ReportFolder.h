#pragma once
// The report folder of a pair or a timed study: report.json, codes.csv, matrix.csv and
// report.html, with segments.csv for a pair and sessions.csv and scan.csv for a timed study,
// every file written from the one report value.

#include "core/run/PairReport.h"
#include "report/Report.h"
#include "report/TimedReport.h"

#include <string>
#include <vector>

namespace varnik::report {

// The files of a report folder, in the order they are written.
inline const std::vector<std::string> PairReportFiles{"codes.csv", "segments.csv", "matrix.csv",
                                                      "report.json", "report.html"};
inline const std::vector<std::string> TimedReportFiles{"codes.csv", "sessions.csv", "matrix.csv",
                                                       "scan.csv",  "report.json",  "report.html"};

// Creates folder (and its parents) when missing and writes the files into it, each replaced
// in one step (a reader sees the old file or the whole new one); other files in the folder
// stay. Throws FileError with the text Cannot create file "<path>". <reason> (or Cannot create
// folder ...) on the first file that cannot be written, and with the text Cannot create file
// "<path>". It is an event file of the pair. (a source) before writing when a file of the
// folder is one the report was made from.
void WriteReportFolder(const TReport& report, const std::string& folder);

// The same files as a new folder that replaces folder whole (TAtomicFolder): for a study's
// pair folders, which hold nothing but a report, so that one never mixes the files of two
// runs. folder's parent must exist.
void ReplaceReportFolder(const TReport& report, const std::string& folder);

// The same for a pair whose run reached its kappa (HasReport) and for a timed study.
void WriteReportFolder(const TPairReport& pair, const std::string& folder);
void ReplaceReportFolder(const TPairReport& pair, const std::string& folder);
void WriteReportFolder(const TTimedReport& timed, const std::string& folder);
void ReplaceReportFolder(const TTimedReport& timed, const std::string& folder);

} // namespace varnik::report
