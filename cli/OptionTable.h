#pragma once
// What every varnik-cli command shares about its command line: the option table (CLI11) that
// drives both the parsing and the --help text, and the way bad usage is told.

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::cli {

// Where a description's further lines in the --help text begin.
extern const std::string HelpContinuation;

// A table with no options yet but --help, and an option given twice takes its last value.
void PrepareTable(CLI::App& table);

enum class TParsed { Run, Help, BadUsage };

// Parses args by root (whose chosen command is table); on bad usage sets error to the reason.
// An option left without its value at the end is told as "--jobs needs a number", by the kind
// of value its placeholder names.
TParsed ParseByTable(CLI::App& root, const CLI::App& table, std::vector<std::string> args,
                     std::string& error);

// Bad usage of a command ("batch", "check", or "" for a single pair): the reason and where to
// look, on err. Returns ExitUsage.
int UsageError(std::string_view command, const std::string& reason, std::ostream& err);

// The --help text of a table: head, "Options:" with one entry per option (name, value
// placeholder and description; a description's further lines indented under it), then foot.
std::string HelpText(const CLI::App& table, std::string_view head, std::string_view foot);

// The long names of the table's options ("--preset"), in its order.
std::vector<std::string> OptionNames(const CLI::App& table);

// An option with one value, read by take (which throws CLI::ValidationError with the reason
// for a value it refuses), shown in the help as "--name placeholder".
CLI::Option* AddValue(CLI::App& table, const std::string& name, const std::string& placeholder,
                      const std::string& description, std::function<void(const std::string&)> take);

// A flag; "--flag=value" is refused.
CLI::Option* AddFlag(CLI::App& table, const std::string& name, bool& flag,
                     const std::string& description);

// A value that must not be empty ("--notes needs a file name").
std::function<void(const std::string&)> TakeName(std::string& target, const std::string& message);

} // namespace varnik::cli
