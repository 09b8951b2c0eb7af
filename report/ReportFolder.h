#pragma once
// The report folder of one pair: report.json, codes.csv, segments.csv, matrix.csv and
// report.html.

#include "core/run/PairReport.h"

#include <string>
#include <vector>

namespace varnik::report {

// The files of a pair's report folder, in the order they are written.
inline const std::vector<std::string> PairReportFiles{"codes.csv", "segments.csv", "matrix.csv",
                                                      "report.json", "report.html"};

// Creates folder (and its parents) when missing and writes the five files into it, each
// replaced in one step (a reader sees the old file or the whole new one); other files in the
// folder stay. The pair must have a report (HasReport). Throws FileError with the text
// Cannot create file "<path>". <reason> (or Cannot create folder ...) on the first file that
// cannot be written, and with the text Cannot create file "<path>". It is an event file of
// the pair. before writing when a file of the folder is one of the pair's own.
void WriteReportFolder(const TPairReport& pair, const std::string& folder);

// The same five files as a new folder that replaces folder whole (TAtomicFolder): for a
// study's pair folders, which hold nothing but a report, so that one never mixes the files
// of two runs. folder's parent must exist.
void ReplaceReportFolder(const TPairReport& pair, const std::string& folder);

} // namespace varnik::report
