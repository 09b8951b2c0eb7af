#pragma once
// The classic pair of event files, run as varnik-cli FILE1 FILE2 --report-dir runs it: the
// same option table, the same run, the same report.json writer.

#include "python/src/CallResult.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik::python {

// Two event files by path, or two texts under the names their messages give them.
struct TPairInput {
    std::string Name1;
    std::string Name2;
    std::optional<std::string> Text1; // nothing: Name1 is a file to read
    std::optional<std::string> Text2;
};

// options: varnik-cli's options for a pair ("--preset", "1", "--bootstrap", "0", ...).
TCallResult RunPairCall(const TPairInput& input, const std::vector<std::string>& options);

} // namespace varnik::python
