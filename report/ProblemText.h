#pragma once
// The problems of a check as text, one per line in the form editors and terminals make
// clickable ("obs2.qvf:17:23: error: ..."), then a line per kind of problem beyond those kept
// and the count of errors and warnings: what varnik-cli check writes and what the desktop
// program's Check files dialog copies to the clipboard.

#include "core/check/Problem.h"

#include <string>

namespace varnik::report {

// "FILE:LINE:COL: error: message"
std::string ProblemLine(const TProblem& problem);

// "… and 12 more undefined-code errors"
std::string OmittedProblemsLine(const TOmittedProblems& omitted);

// "2 errors, 1 warning"
std::string ProblemCountLine(const TProblemReport& report);

// Every line above, each ended by a line feed.
std::string ProblemListText(const TProblemReport& report);

} // namespace varnik::report
