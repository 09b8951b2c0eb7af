#pragma once
// The study page: one self-contained HTML document (no script, no external file) with the
// pooled figures, a forest plot of every pair's kappa and interval sorted by kappa (drawn as
// inline SVG) so the pairs that agree least stand out, and the study's table with a link to
// each pair's report. The same rows always give the same bytes.

#include "core/study/StudyRow.h"

#include <string>
#include <vector>

namespace varnik::cli {

struct TStudyPageFacts {
    std::vector<std::string> Columns; // the manifest's columns
    std::size_t IdColumn = 0;
    double Level = 0.95; // the intervals' coverage
    int Replicates = 0;  // B; 0 when the intervals are off
    std::string Unit;    // what a pair's bootstrap draws: "segment" or "session"
    bool Timed = false;  // a timed study: its table has the TimedStudyColumns too
};

// rows: every pair in table order; pooled: the last row. A pair whose ReportWritten is set
// links to <id>/report.html.
std::string StudyPageHtml(const std::vector<TStudyRow>& rows, const TStudyRow& pooled,
                          const TStudyPageFacts& facts);

} // namespace varnik::cli
