#pragma once
// varnik-cli batch: every pair of a study in parallel, one table (CSV or JSON) with a row
// per pair in the manifest's order and a last row of pooled figures, and on request each
// pair's report folder and a study page.

#include "cli/CommandTable.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace varnik::cli {

// The command's row of the command table.
TCommand BatchCommand();

// args: what follows "batch". Progress goes to err only when err is the standard error
// stream and that is a terminal. Returns 0 when every pair ran, 1 when a pair was
// rejected, unreadable or unpaired, 2 for bad usage, a manifest that cannot be read or a
// file that cannot be written.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace varnik::cli
