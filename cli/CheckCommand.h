#pragma once
// varnik-cli check: every problem of one event file or a pair, one per line in the form
// editors and terminals make clickable ("obs2.qvf:17:23: error: ..."), or as JSON.

#include "cli/CommandTable.h"
#include "core/check/Problem.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace varnik::cli {

// The command's row of the command table.
TCommand CheckCommand();

// args: what follows "check" on the command line. Exit status 0 without errors (warnings
// allowed), 1 with errors, 2 for bad usage or a file that cannot be read.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The line of the first error of the pair, or "" when there is none or a file cannot be
// read: what a refused run adds after its message.
std::string FirstProblemLine(const std::string& file1, const std::string& file2);

} // namespace varnik::cli
