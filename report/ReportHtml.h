#pragma once
// report.html: the agreement report as one self-contained page (nothing loaded from outside)
// that reads well on screen and on paper, the same sections for a pair and a timed study: the
// summary cards, the files, the parameters, the agreement matrix as a heat map, the per-code
// table and how the figures are computed; then a pair's segment alignments (the worst-agreeing
// drawn, the table of every segment, and every alignment as compact data its small script
// draws on demand), or a timed study's tolerance scan and its sessions' timelines with their
// zoom slider.

#include "report/Report.h"

#include <functional>
#include <string>
#include <string_view>

namespace varnik::report {

// A pair's alignments are shown when its run kept its columns (TRunResult::KeepColumns); a
// timed study's timelines when its value has the study and the kept alignments.
std::string ReportHtml(const TReport& report);
// The same page given to write in pieces as it is made, so that a large pair's alignments are
// never held whole.
void WriteReportHtml(const TReport& report, const std::function<void(std::string_view)>& write);

} // namespace varnik::report
