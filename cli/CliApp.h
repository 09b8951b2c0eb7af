#pragma once
// varnik-cli: the whole analysis of two event files from the command line, with exactly the
// Notes lines the desktop program writes. Streams are parameters so tests capture them.

#include "cli/CommandTable.h"
#include "cli/ExitStatus.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace varnik::cli {

// The program's own command: the analysis of two event files.
TCommand PairCommand();

// args excludes the program name; in is what "-" reads. Returns the exit status.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const std::string& decimalSeparator = ".");

// The same for a caller without standard input: "-" reads an empty stream.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& decimalSeparator = ".");

} // namespace varnik::cli
