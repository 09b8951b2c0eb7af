#pragma once
// The command line of varnik-cli batch: how to find the pairs, where the table and the
// report folders go, how many threads, and the analysis options that apply to every pair
// (those of a single-pair run, parsed by the same code).

#include "cli/CliOptions.h"
#include "cli/OptionGroups.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik::cli {

struct TBatchOptions {
    TCliOptions Pair;      // the analysis options; its file names are not used
    int Jobs = 0;          // threads; 0 until parsed, then at least 1
    std::string Out;       // the table's file; empty: stdout
    std::string ReportDir; // empty: no report folders and no study page
    std::string Manifest;
    std::string PairDir1, PairDir2;
    std::optional<double> Tolerance; // --tolerance: seconds, for a timed manifest only
};

// Adds batch's own options and its groups to table; files: what is given beside them (refused).
void BindBatchOptions(CLI::App& table, const std::vector<TOptionGroup>& groups,
                      TBatchOptions& options, std::vector<std::string>& files);

// What the table cannot check: no file names, one way to find the pairs. --jobs defaults to
// the number of cores. False, with the reason in error, for bad usage.
bool CheckBatchOptions(const std::vector<std::string>& files, TBatchOptions& options,
                       std::string& error);

// The table goes to a JSON array when --out's name ends in ".json", else to CSV.
bool WantsJson(const TBatchOptions& options);

} // namespace varnik::cli
