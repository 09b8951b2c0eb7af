#pragma once
// The parts of report.html only a timed study has: the tolerance scan as a table and a plot,
// and its sessions: a table of their figures and a timeline per session, both observers'
// events on one time axis, paired events joined, in one colour for matches, another for
// substitutions and a third for events left unpaired. A zoom slider widens the axis and the
// timeline scrolls, so sessions of thousands of events stay readable.

#include "report/Report.h"

#include <string>
#include <string_view>

namespace varnik::report {

// The style rules of these parts, after the page's own (PageStyle.h), and the slider's script.
extern const std::string_view TimelineRules;
extern const std::string_view TimelineScript;

// Nothing when there is no scan.
std::string ToleranceScanHtml(const TTimedParts& timed);

// The sessions' table, then their timelines when the value has the study and every session's
// kept alignment.
std::string SessionsHtml(const TReport& report);

} // namespace varnik::report
