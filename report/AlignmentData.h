#pragma once
// A pair's every segment alignment as compact data embedded once in report.html, and the small
// inline script that draws one when the reader opens it: a page opened from the file system may
// run its own script but fetch no other file, and drawn in full a large pair's page no browser
// opens comfortably (24 MB at a million events).

#include "core/agreement/RunResult.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::report {

// The digits a code index is written in, one to a code: a pair's file declares at most 25 codes.
constexpr std::string_view CodeDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";

// A column's kind: m match, s substitution, d an event only in file 1, i one only in file 2;
// also the class the page colours it by.
char ColumnLetter(const TAlignedColumn& column);

// One segment pair's alignment: a column's kind per column and its codes as indexes, observer 1's
// then observer 2's where the column has them (one code for a match).
struct TCompactAlignment {
    std::string Moves;
    std::string Codes;
};

TCompactAlignment CompactAlignment(std::span<const TAlignedColumn> columns);

// The <script type="application/json" id="alignment-data"> element: the abbreviations (as HTML),
// the display width, the digits and every segment's compact alignment in run order,
// given to write in pieces.
void WriteAlignmentData(const TRunResult& run, const std::vector<std::string>& abbreviations,
                        int width, const std::function<void(std::string_view)>& write);

// The script that draws segment i's alignment below its row of the table of segments when its
// button is pressed, the same lines and marks as a drawn segment's.
extern const std::string_view AlignmentScript;

} // namespace varnik::report
