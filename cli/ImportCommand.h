#pragma once
// varnik-cli import: BORIS projects and exports, ELAN files and tidy tables written as pairs
// of event files with a manifest for varnik-cli batch.

#include "cli/CommandTable.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace varnik::cli {

// The command's row of the command table. Exit status 0 when the files were written (warnings
// allowed), 2 for bad usage or a source with errors, which writes nothing.
TCommand ImportCommand();

} // namespace varnik::cli
