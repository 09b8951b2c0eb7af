#pragma once
// The report folder of one pair: report.json, codes.csv, segments.csv, matrix.csv and
// report.html.

#include "core/run/PairReport.h"

#include <string>

namespace varnik::report {

// Creates folder (and its parents) when missing and writes the five files into it, each
// replaced in one step (a reader sees the old file or the whole new one). The pair must have
// a report (HasReport). Throws FileError with the text Cannot create file "<path>". <reason>
// (or Cannot create folder ...) on the first file that cannot be written.
void WriteReportFolder(const TPairReport& pair, const std::string& folder);

} // namespace varnik::report
