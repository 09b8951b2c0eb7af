#pragma once
// The options several commands take, in groups: each group is added by one function with one
// set of checks and messages, so the same mistake is answered alike by every command.

#include "cli/CliOptions.h"
#include "core/study/SourceSelectors.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace varnik::cli {

enum class TOptionGroup {
    Analysis,        // --preset, --tie-rule, --width, --show-align, --show-kappa-table
    SegmentMatrices, // --show-dlp: the D, L and P matrices of segment pairs
    Chance,          // --bootstrap, --confidence, --seed, --null
    BootstrapUnit,   // --bootstrap-unit
    ReportDir,       // --report-dir
    Notes,           // --notes
    Selectors,       // --observation, --pair-by, --subject, --state-events, ...
    Tolerance,       // --tolerance, --time-unit: seconds, for timed data
    Reference,       // --reference: a team's reference observer
};

// Where a command keeps what its groups read. Run holds the analysis, chance and Notes
// values; a group whose target is missing is not the command's.
struct TGroupTargets {
    TCliOptions* Run = nullptr;
    std::string* ReportDir = nullptr;
    TSourceSelectors* Selectors = nullptr;
    std::optional<double>* Tolerance = nullptr;
    std::string* Reference = nullptr;
};

// Adds the options of every group in groups to table, in that order.
void AddGroups(CLI::App& table, const std::vector<TOptionGroup>& groups,
               const TGroupTargets& targets);

} // namespace varnik::cli
