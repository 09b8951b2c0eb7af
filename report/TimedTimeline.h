#pragma once
// report.html of a timed study: the figures, the tolerance scan as a table and a plot, and a
// timeline per session: both observers' events on one time axis, paired events joined, in
// one colour for matches, another for substitutions and a third for events left unpaired.
// A zoom slider widens the axis and the timeline scrolls, so sessions of thousands of events
// stay readable.

#include <string>

namespace varnik::report {

struct TTimedReport;

// One self-contained page (no outside files, no network). Timelines need the study and the
// run's kept alignments; without them the page has the figures only.
std::string TimedReportHtml(const TTimedReport& report);

} // namespace varnik::report
