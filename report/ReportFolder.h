#pragma once
// The report folder of one pair: report.json, codes.csv, segments.csv, matrix.csv and
// report.html.

#include "core/run/PairReport.h"

#include <string>

namespace varnik::report {

// Creates folder (and its parents) when missing and writes the five files into it, each
// replaced in one step (a reader sees the old file or the whole new one); other files in the
// folder stay. The pair must have a report (HasReport). Throws FileError with the text
// Cannot create file "<path>". <reason> (or Cannot create folder ...) on the first file that
// cannot be written.
void WriteReportFolder(const TPairReport& pair, const std::string& folder);

// The same five files as a new folder that replaces folder whole (TAtomicFolder): for a
// study's pair folders, which hold nothing but a report, so that one never mixes the files
// of two runs. folder's parent must exist.
void ReplaceReportFolder(const TPairReport& pair, const std::string& folder);

} // namespace varnik::report
