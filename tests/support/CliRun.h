#pragma once
// varnik-cli run in the test's own process, its exit status and both streams captured.

#include "cli/CliApp.h"

#include <sstream>
#include <string>
#include <vector>

namespace varnik::testing_support {

struct TCliResult {
    int Status = 0;
    std::string Out;
    std::string Err;
};

// args excludes the program name, as for cli::RunCli.
inline TCliResult RunCliCaptured(const std::vector<std::string>& args,
                                 const std::string& decimalSeparator = ".") {
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err, decimalSeparator);
    return {status, out.str(), err.str()};
}

// The same with in as standard input ("-").
inline TCliResult RunCliCaptured(const std::vector<std::string>& args, std::istream& in,
                                 const std::string& decimalSeparator = ".") {
    std::ostringstream out, err;
    const int status = cli::RunCli(args, in, out, err, decimalSeparator);
    return {status, out.str(), err.str()};
}

} // namespace varnik::testing_support
