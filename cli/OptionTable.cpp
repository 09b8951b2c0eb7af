#include "cli/OptionTable.h"

#include "cli/ExitStatus.h"

#include <ostream>

namespace varnik::cli {

const std::string HelpContinuation(24, ' ');

namespace {

// Where an option's description begins.
constexpr std::size_t DescriptionColumn = 22;

// What an option's value is, by its placeholder: "a number" for N, B, C and S, "a name" for a
// file, a folder or something named, else "a value".
std::string ValueKind(const std::string& placeholder) {
    if (placeholder == "N" || placeholder == "B" || placeholder == "C" || placeholder == "S")
        return "a number";
    if (placeholder == "FILE" || placeholder == "DIR" || placeholder == "D1 D2" ||
        placeholder == "ID" || placeholder == "NAME")
        return "a name";
    return "a value";
}

// The table's option that the argument names ("--jobs" or "--jobs=..."), if any.
const CLI::Option* NamedOption(const CLI::App& table, const std::string& argument) {
    if (argument.rfind("--", 0) != 0)
        return nullptr;
    return table.get_option_no_throw(argument.substr(0, argument.find('=')));
}

// When the arguments ran out with a value option the last one named, that option went
// without its value (a flag given a value stops the parse before the end).
const CLI::Option* OptionWithoutValue(const CLI::App& table, const std::vector<std::string>& args,
                                      const std::vector<std::string>& left) {
    if (!left.empty())
        return nullptr;
    for (auto arg = args.rbegin(); arg != args.rend(); ++arg) {
        if (const CLI::Option* option = NamedOption(table, *arg))
            return option->get_type_name().empty() ? nullptr : option;
    }
    return nullptr;
}

// "  --name N" and the description, its further lines as they are; a name too long for the
// description's column puts the description on a line of its own.
std::string HelpEntry(const CLI::Option& option) {
    std::string entry = "  --" + option.get_lnames().front();
    // Flags have no value and so no placeholder.
    if (!option.get_type_name().empty())
        entry += " " + option.get_type_name();
    if (entry.size() + 2 > DescriptionColumn)
        entry += "\n" + std::string(DescriptionColumn, ' ');
    else
        entry.resize(DescriptionColumn, ' ');
    return entry + option.get_description() + "\n";
}

} // namespace

CLI::Option* AddValue(CLI::App& table, const std::string& name, const std::string& placeholder,
                      const std::string& description,
                      std::function<void(const std::string&)> take) {
    return table.add_option_function<std::string>(name, std::move(take), description)
        ->type_name(placeholder);
}

CLI::Option* AddFlag(CLI::App& table, const std::string& name, bool& flag,
                     const std::string& description) {
    // "--show-align=yes" is a slip, not a way to say true.
    return table.add_flag(name, flag, description)->disable_flag_override();
}

void PrepareTable(CLI::App& table) {
    table.set_help_flag("--help", "show this text");
    table.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

TParsed ParseByTable(CLI::App& root, const CLI::App& table, std::vector<std::string> args,
                     std::string& error) {
    // CLI11 takes the arguments last first, and takes them off as it reads them.
    std::vector<std::string> left(args.rbegin(), args.rend());
    try {
        root.parse(left);
        return TParsed::Run;
    } catch (const CLI::CallForHelp&) {
        return TParsed::Help;
    } catch (const CLI::ArgumentMismatch& failure) {
        const CLI::Option* option = OptionWithoutValue(table, args, left);
        error = option != nullptr ? "--" + option->get_lnames().front() + " needs " +
                                        ValueKind(option->get_type_name())
                                  : failure.what();
    } catch (const CLI::ParseError& failure) {
        error = failure.what();
    }
    return TParsed::BadUsage;
}

int UsageError(std::string_view command, const std::string& reason, std::ostream& err) {
    const std::string program =
        command.empty() ? "varnik-cli" : "varnik-cli " + std::string(command);
    err << program << ": " << reason << "\nTry '" << program << " --help'.\n";
    return ExitUsage;
}

std::string HelpText(const CLI::App& table, std::string_view head, std::string_view foot) {
    std::string text(head);
    text += "\nOptions:\n";
    for (const CLI::Option* option : table.get_options())
        if (option->nonpositional())
            text += HelpEntry(*option);
    text += foot;
    return text;
}

std::vector<std::string> OptionNames(const CLI::App& table) {
    std::vector<std::string> names;
    for (const CLI::Option* option : table.get_options())
        if (option->nonpositional())
            names.push_back("--" + option->get_lnames().front());
    return names;
}

std::function<void(const std::string&)> TakeName(std::string& target, const std::string& message) {
    return [&target, message](const std::string& value) {
        if (value.empty())
            throw CLI::ValidationError(message);
        target = value;
    };
}

} // namespace varnik::cli
