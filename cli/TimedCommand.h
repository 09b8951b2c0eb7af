#pragma once
// varnik-cli timed: the agreement of two observers' timed events (BORIS, ELAN, tidy tables),
// each session aligned whole with events paired only within a tolerance of their onsets.

#include "cli/CliOptions.h"
#include "cli/CommandTable.h"
#include "core/study/SourceSelectors.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik::cli {

// The command's row of the command table. Exit status 0 when the kappa line was written, 1
// when the study could not be aligned or its kappa is 0/0, 2 for bad usage or a source with
// errors (every error is listed).
TCommand TimedCommand();

// What varnik-cli timed reads from its command line.
struct TTimedCliOptions {
    std::vector<std::string> Sources;
    TSourceSelectors Selectors;
    std::optional<double> Tolerance; // nothing: the default
    std::vector<double> Scan;        // --tolerance-scan
    std::string ScanText;            // --tolerance-scan as typed
    TCliOptions Pair;                // the analysis, chance, Notes and report options, as a pair's
    std::string Reference;           // --reference: a team's reference observer; empty: none
};

// The command's options but its sources, read into options (which must outlive table): for
// the command itself and for a front that takes the same options by other names (Python).
void AddTimedOptions(CLI::App& table, const TCommand& command, TTimedCliOptions& options);

// A list of tolerances in seconds, read the same under every locale: values separated by
// commas, each a number ("0.5") or a range FROM:TO:STEP ("0:4:0.5", both ends included).
// Nothing, and the reason in error, for a malformed list, a negative value, a step that is
// not positive or a range of more than 1,000 values.
std::optional<std::vector<double>> ParseToleranceList(const std::string& text, std::string& error);

} // namespace varnik::cli
