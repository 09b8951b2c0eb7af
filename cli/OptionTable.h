#pragma once
// What every varnik-cli command shares about its command line: the option table (CLI11)
// that drives both the parsing and the --help text, the checks of option values with the
// messages the commands give, and the analysis options a single pair and a batch both take.

#include "cli/CliOptions.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::cli {

// A table with no options yet: no built-in help flag (each command lists its own --help), and
// an option given twice takes its last value.
void PrepareTable(CLI::App& table);

// Parses args (without the program or command name) by the table; on bad usage returns false
// with the reason in error.
bool ParseByTable(CLI::App& table, const std::vector<std::string>& args, std::string& error);

// For a command that keeps CLI11's own help flag and layout (import, timed): parses args by
// app; --help writes app's help on out and bad usage its reason on err. Returns the exit
// status when the command is answered so, nothing when it is to run.
std::optional<int> ParseOrAnswer(CLI::App& app, const std::vector<std::string>& args,
                                 std::string_view command, std::ostream& out, std::ostream& err);

// Bad usage of a command ("batch", "check", or "" for a single pair): the reason and where to
// look, on err. Returns ExitUsage.
int UsageError(std::string_view command, const std::string& reason, std::ostream& err);

// The --help text of a table: head, "Options:" with one entry per option (name, value
// placeholder and description; a description's further lines indented under it), then foot.
std::string HelpText(const CLI::App& table, std::string_view head, std::string_view foot);

// An option with one value, read by take (which throws CLI::ValidationError with the reason
// for a value it refuses), shown in the help as "--name placeholder".
CLI::Option* AddValue(CLI::App& table, const std::string& name, const std::string& placeholder,
                      const std::string& description, std::function<void(const std::string&)> take);

// A flag; "--flag=value" is refused.
CLI::Option* AddFlag(CLI::App& table, const std::string& name, bool& flag,
                     const std::string& description);

// A value that must not be empty ("--notes needs a file name").
std::function<void(const std::string&)> TakeName(std::string& target, const std::string& message);

// "--help" as a plain flag of the table, so the table lists it.
void AddHelpFlag(CLI::App& table, bool& help);

// --bootstrap, --confidence, --seed and --null, with the same limits and messages for every
// command that computes an interval and a chance baseline.
void AddChanceOptions(CLI::App& table, TBootstrapOptions& bootstrap, int& nullReplicates);

// --preset, --tie-rule, --width, --show-align, --show-dlp, --show-kappa-table, the chance
// options, --bootstrap-unit: what shapes the run of one pair.
void AddAnalysisOptions(CLI::App& table, TCliOptions& options);

} // namespace varnik::cli
