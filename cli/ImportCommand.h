#pragma once
// varnik-cli import: BORIS projects and exports, ELAN files and tidy tables written as pairs
// of event files with a manifest for varnik-cli batch.

#include <iosfwd>
#include <string>
#include <vector>

namespace varnik::cli {

// args: what follows "import" on the command line. Exit status 0 when the files were
// written (warnings allowed), 2 for bad usage or a source with errors, which writes nothing.
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace varnik::cli
