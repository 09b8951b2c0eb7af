#pragma once
// The timed study, run as varnik-cli timed SOURCE... --report-dir runs it: the same import,
// the same run, the same report.json writer; from the sources varnik-cli reads or from a tidy
// table handed in as columns.

#include "python/src/CallResult.h"
#include "python/src/TableText.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik::python {

struct TTimedInput {
    std::vector<std::string> Sources; // files, as varnik-cli timed takes them
    // Or a tidy table (session, observer, onset, code[, offset, segment]), named TableName
    // in its problems.
    std::optional<TTableColumns> Table;
    std::string TableName = "DataFrame";
};

// options: varnik-cli timed's options and selectors ("--tolerance", "1.5", "--pair-by",
// "media", ...).
TCallResult RunTimedCall(const TTimedInput& input, const std::vector<std::string>& options);

} // namespace varnik::python
