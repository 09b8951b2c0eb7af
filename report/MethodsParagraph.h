#pragma once
// The methods paragraph a researcher pastes into a paper: what was aligned, the weights and
// the tolerance, the kappa with its interval, standard error and chance baseline, the figures
// that explain it, and the references. Made here only, from the report value, for report.json
// and the page alike; a sentence is written only for a figure the report holds.

#include "report/Report.h"

#include <string>

namespace varnik::report {

// Plain text (UTF-8), numbers with "." whatever the locale.
std::string MethodsParagraph(const TReport& report);

} // namespace varnik::report
