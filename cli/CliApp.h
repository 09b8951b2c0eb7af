#pragma once
// varnik-cli: the whole analysis of two event files from the command line, with exactly the
// Notes lines the desktop program writes. Streams are parameters so tests capture them.

#include <iosfwd>
#include <string>
#include <vector>

namespace varnik::cli {

enum ExitStatus : int { ExitKappaWritten = 0, ExitRejected = 1, ExitUsage = 2 };

// args excludes the program name. Returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& decimalSeparator = ".");

} // namespace varnik::cli
