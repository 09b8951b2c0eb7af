#include "cli/CommandTable.h"

#include "cli/BatchCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CliApp.h"
#include "cli/ExitStatus.h"
#include "cli/ImportCommand.h"
#include "cli/OptionTable.h"
#include "cli/TimedCommand.h"

#include <algorithm>
#include <memory>
#include <ostream>

namespace varnik::cli {
namespace {

// A command's table as it is parsed: --help and the command's options.
TCommandRun BuildTable(CLI::App& table, const TCommand& command) {
    PrepareTable(table);
    return command.Bind(table, command);
}

// "Usage: " and the command's usage line; the pair's help, the program's, lists every command.
std::string HelpHead(const TCommand& command) {
    std::string head = "Usage: " + std::string(command.Usage) + "\n";
    if (command.Name.empty()) {
        for (const TCommand& other : Commands())
            if (!other.Name.empty())
                head += "       " + std::string(other.Usage) + "\n";
    }
    return head + std::string(command.About);
}

// The first argument names the command; anything else (a file, an option) starts a pair.
const TCommand& ChosenCommand(const std::vector<std::string>& args) {
    const TCommand* named = args.empty() ? nullptr : FindCommand(args.front());
    return named != nullptr && !named->Name.empty() ? *named : Commands().front();
}

} // namespace

const std::vector<TCommand>& Commands() {
    static const std::vector<TCommand> commands = {PairCommand(), CheckCommand(), BatchCommand(),
                                                   ImportCommand(), TimedCommand()};
    return commands;
}

const TCommand* FindCommand(std::string_view name) {
    const std::vector<TCommand>& commands = Commands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [name](const TCommand& c) { return c.Name == name; });
    return found == commands.end() ? nullptr : &*found;
}

std::vector<std::string> CommandOptionNames(const TCommand& command) {
    CLI::App table;
    BuildTable(table, command);
    return OptionNames(table);
}

int RunCommandLine(const std::vector<std::string>& args, const TCommandStreams& streams) {
    const TCommand& chosen = ChosenCommand(args);
    CLI::App root;
    TCommandRun run;
    CLI::App* chosenTable = nullptr;
    for (const TCommand& command : Commands()) {
        CLI::App* table =
            command.Name.empty() ? &root : root.add_subcommand(std::string(command.Name));
        TCommandRun bound = BuildTable(*table, command);
        // Only the first argument names a command: a file may be called "check".
        if (&command != &chosen) {
            table->disabled(table != &root);
            continue;
        }
        run = std::move(bound);
        chosenTable = table;
    }
    std::string error;
    switch (ParseByTable(root, *chosenTable, args, error)) {
    case TParsed::Help:
        streams.Out << HelpText(*chosenTable, HelpHead(chosen), chosen.Foot);
        return ExitSuccess;
    case TParsed::BadUsage:
        return UsageError(chosen.Name, error, streams.Err);
    case TParsed::Run:
        break;
    }
    return run(streams);
}

} // namespace varnik::cli
