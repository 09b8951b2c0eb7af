#pragma once
// varnik-cli FILE1 FILE2 FILE3 ...: three or more observers' event files of one structure run
// as a team study, each pair as the two-file call runs it, with the same refusals and the
// problem that the refusal points at.

#include "cli/CliOptions.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace varnik::cli {

// reference: --reference, a file's name or its path as given; "" for none.
int AnalyseTeam(const TCliOptions& options, const std::vector<std::string>& files,
                const std::string& reference, std::ostream& out, std::ostream& err);

} // namespace varnik::cli
