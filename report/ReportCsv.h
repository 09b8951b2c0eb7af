#pragma once
// The report's three tables as CSV (RFC 4180, CRLF line ends, UTF-8, "." decimals, numbers
// in full precision, an undefined figure as an empty field). Column names are report.json's
// keys.

#include "core/run/PairReport.h"

#include <string>

namespace varnik::report {

// One row per code, then the row "all".
std::string CodesCsv(const TPairReport& pair);
// One row per segment pair.
std::string SegmentsCsv(const TPairReport& pair);
// The agreement matrix with the nil code "-" first: code names as header row and first column.
std::string MatrixCsv(const TPairReport& pair);

} // namespace varnik::report
