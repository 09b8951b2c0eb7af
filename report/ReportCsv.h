#pragma once
// The report's tables as CSV (RFC 4180, CRLF line ends, UTF-8, "." decimals, numbers in full
// precision, an undefined figure as an empty field). Column names are report.json's keys.

#include "report/Report.h"

#include <string>

namespace varnik::report {

// One row per code, then the row "all".
std::string CodesCsv(const TReport& report);
// One row per segment pair (a pair of event files).
std::string SegmentsCsv(const TReport& report);
// The agreement matrix with the nil code "-" first: code names as header row and first column.
std::string MatrixCsv(const TReport& report);
// One row per session of a timed study: name, events of each observer, LCS, GLD, paired
// events, proportion paired, median and 95th percentile of the onset differences, the
// session's own kappa.
std::string SessionsCsv(const TReport& report);
// One row per tolerance of a timed study's scan.
std::string ScanCsv(const TReport& report);

} // namespace varnik::report
