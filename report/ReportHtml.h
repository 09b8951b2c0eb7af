#pragma once
// report.html: the agreement report as one self-contained page (no script, no external file)
// that reads well on screen and on paper: the files, the parameters, the summary figures,
// the agreement matrix as a heat map, the per-code table and every segment pair's alignment.

#include "core/run/PairReport.h"

#include <string>

namespace varnik::report {

// The alignments are shown when the run kept its columns (TRunResult::KeepColumns).
std::string ReportHtml(const TPairReport& pair);

} // namespace varnik::report
