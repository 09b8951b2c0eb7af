#pragma once
// The commands of varnik-cli, one row each: its name (none for the pair of event files, the
// program's own command), its usage line, the option groups it shares with other commands and
// how it runs. The command line is parsed once, by CLI11, with a subcommand per named row.

#include "cli/OptionGroups.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::cli {

struct TCommandStreams {
    std::istream& In; // what "-" reads
    std::ostream& Out;
    std::ostream& Err;
    std::string DecimalSeparator; // the user's, for the kappa line and the figures
};

// Runs a command whose table has parsed; returns the exit status.
using TCommandRun = std::function<int(const TCommandStreams&)>;

struct TCommand {
    std::string_view Name;  // "" for the pair of event files
    std::string_view Usage; // "varnik-cli check [--format text|json] FILE1 [FILE2]"
    std::string_view About; // what --help says below the usage
    std::string_view Foot;  // what --help says below the options: the exit statuses
    std::vector<TOptionGroup> Groups;
    // Adds the command's own options and its groups (AddGroups) to table; returns the run,
    // which reads what the table parsed.
    std::function<TCommandRun(CLI::App& table, const TCommand& command)> Bind;
};

// Every command, the pair first.
const std::vector<TCommand>& Commands();

// The command of that name; nullptr when there is none.
const TCommand* FindCommand(std::string_view name);

// The long names of the command's options ("--preset", "--help"), as its table has them.
std::vector<std::string> CommandOptionNames(const TCommand& command);

// Parses args (without the program name) and runs the command they name: the first argument
// names it, else it is the pair. Returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, const TCommandStreams& streams);

} // namespace varnik::cli
