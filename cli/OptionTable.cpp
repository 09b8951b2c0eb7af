/*
 * Builds CLI11 option tables, parses arguments with them and writes the help and bad-usage text.
 * PrepareTable comes first, because its settings reach only options added after it; then AddValue
 * and AddFlag fill the table, and the same entries serve ParseByTable and HelpText. The handlers
 * here take the raw text and throw CLI::ValidationError, a kind of CLI::ParseError, which the
 * parse functions turn into a reason or an exit status. Values go straight into the caller's
 * variables, held by reference, so these must outlive the parse.
 */
#include "cli/OptionTable.h"

#include "cli/ExitStatus.h"

#include "core/base/DecimalText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <ostream>

namespace varnik::cli {
namespace {

// A million replicates already take minutes on a large pair; more is a typing slip.
constexpr int MaxReplicates = 1000000;
// Fewer replicates put the interval's bounds on a handful of order statistics: a "95 %"
// interval from 1 replicate has width 0.
constexpr int MinReplicates = 100;

// Where an option's description begins, and where its further lines are indented to.
constexpr std::size_t DescriptionColumn = 22;
const std::string ContinuationIndent(24, ' ');

// "0: <caption>   1: <caption>" lines of the presets or tie rules, perLine on a line, each
// line indented under the option's description.
template <std::size_t N>
std::string CaptionLines(const std::array<std::string_view, N>& captions, std::size_t perLine) {
    std::string lines;
    for (std::size_t i = 0; i < N; ++i) {
        lines += i % perLine == 0 ? "\n" + ContinuationIndent : "   ";
        lines += std::to_string(i) + ": ";
        lines += captions[i];
    }
    return lines;
}

// On false, value is not to be used: for "7x" it has been set to 7, while on overflow it keeps its
// old content.
bool ParseWholeNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// Text that is no number and a number outside low..high, both ends allowed, get the same message,
// which quotes the text as typed. With 0 and 3, "3" gives 3, while "4" and "1e0" throw.
int WholeNumberIn(const std::string& name, const std::string& value, int low, int high) {
    int number = 0;
    if (!ParseWholeNumber(value, number) || number < low || number > high)
        throw CLI::ValidationError(name + " takes a whole number from " + std::to_string(low) +
                                   " to " + std::to_string(high) + ", not '" + value + "'");
    return number;
}

// A plain decimal fraction ("0.9", ".95"), read the same under every locale.
double Level(const std::string& value) {
    double level = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = ParseDecimal(value.data(), end, level, std::chars_format::fixed);
    if (value.empty() || error != std::errc() || stop != end || !(level > 0.0 && level < 1.0))
        throw CLI::ValidationError("--confidence takes a number between 0 and 1, not '" + value +
                                   "'");
    return level;
}

std::uint64_t Seed(const std::string& value) {
    std::uint64_t seed = 0;
    const char* end = value.data() + value.size();
    // Reading into an unsigned type makes from_chars refuse a minus sign, so "-1" is an error and
    // does not wrap round to the largest seed; 18446744073709551616, one past the top, fails as
    // out of range.
    const auto [stop, error] = std::from_chars(value.data(), end, seed);
    if (value.empty() || error != std::errc() || stop != end)
        throw CLI::ValidationError(
            "--seed takes a whole number from 0 to 18446744073709551615, not '" + value + "'");
    return seed;
}

TBootstrapUnit Unit(const std::string& value) {
    if (value == "segment")
        return TBootstrapUnit::Segment;
    if (value == "session")
        return TBootstrapUnit::Session;
    throw CLI::ValidationError("--bootstrap-unit takes segment or session, not '" + value + "'");
}

} // namespace

// Declared as a string option so that CLI11 converts nothing: take sees the text as typed and
// words the refusal itself. Under PrepareTable's take-last rule it gets only the last of repeated
// values, so in "--preset 9 --preset 2" the 9 is never judged. The placeholder does double duty:
// the help shows it and ValueKind picks its wording by it, so a new placeholder for a number must
// be added there.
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

namespace {

// What an option's value is, by its placeholder: "a number" for N, B, C and S, "a name" for a
// file or folder, else "a value".
std::string ValueKind(const std::string& placeholder) {
    // So --seed left without its value is told as "--seed needs a number", and --bootstrap-unit,
    // whose placeholder is U, as "--bootstrap-unit needs a value".
    if (placeholder == "N" || placeholder == "B" || placeholder == "C" || placeholder == "S")
        return "a number";
    if (placeholder == "FILE" || placeholder == "DIR" || placeholder == "D1 D2")
        return "a name";
    return "a value";
}

// "--jobs needs a number" for an option given last without its value; CLI11's own words for
// anything else it finds amiss ("NAME: ..." is how it names the option).
std::string MissingValueText(const CLI::App& table, const std::string& reason) {
    // Without a colon, find gives npos and name is the whole reason, which then matches no option,
    // so the reason is returned as it came. A flag, having an empty type name, also keeps CLI11's
    // wording.
    const std::string name = reason.substr(0, reason.find(':'));
    const CLI::Option* option =
        name.rfind("--", 0) == 0 ? table.get_option_no_throw(name) : nullptr;
    if (option == nullptr || option->get_type_name().empty())
        return reason;
    return name + " needs " + ValueKind(option->get_type_name());
}

// "  --name N" and the description, its further lines as they are.
std::string HelpEntry(const CLI::Option& option) {
    std::string entry = "  --" + option.get_lnames().front();
    // Flags have no value and so no placeholder.
    if (!option.get_type_name().empty())
        entry += " " + option.get_type_name();
    // At least two blanks part the name from the description. "  --seed S" is 10 long and is
    // padded to 22; "  --time-unit SECONDS" is 21 and becomes 23, so its description starts one
    // column further right.
    entry.resize(std::max(entry.size() + 2, DescriptionColumn), ' ');
    return entry + option.get_description() + "\n";
}

} // namespace

void PrepareTable(CLI::App& table) {
    // Called without a name, this removes CLI11's own help flag, so --help parses as an ordinary
    // flag from AddHelpFlag and does not end the parse by an exception.
    table.set_help_flag();
    table.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

bool ParseByTable(CLI::App& table, const std::vector<std::string>& args, std::string& error) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // ArgumentMismatch derives from ParseError, so its handler has to stand first or the rewording
    // would never run.
    try {
        table.parse(reversed);
        return true;
    } catch (const CLI::ArgumentMismatch& failure) {
        error = MissingValueText(table, failure.what());
        return false;
    } catch (const CLI::ParseError& failure) {
        error = failure.what();
        return false;
    }
}

// An empty result means go on with the command; a number is the exit status to return at once,
// after the help went to out or the reason to err. CallForHelp is raised by a help flag that CLI11
// itself manages, so a table from PrepareTable does not reach that branch. It too is a ParseError
// and must be caught first, or asking for help would count as bad usage.
std::optional<int> ParseOrAnswer(CLI::App& app, const std::vector<std::string>& args,
                                 std::string_view command, std::ostream& out, std::ostream& err) {
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        return std::nullopt;
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return ExitSuccess;
    } catch (const CLI::ParseError& failure) {
        return UsageError(command, failure.what(), err);
    }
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
    // Positional arguments get no entry, so head or foot has to describe them.
    for (const CLI::Option* option : table.get_options())
        if (option->nonpositional())
            text += HelpEntry(*option);
    text += foot;
    return text;
}

std::function<void(const std::string&)> TakeName(std::string& target, const std::string& message) {
    // TCommandNotes reads an empty path as no file, so an empty --notes has to be told here rather
    // than passed on.
    return [&target, message](const std::string& value) {
        if (value.empty())
            throw CLI::ValidationError(message);
        target = value;
    };
}

void AddHelpFlag(CLI::App& table, bool& help) {
    AddFlag(table, "--help", help, "show this text");
}

void AddChanceOptions(CLI::App& table, TBootstrapOptions& bootstrap, int& nullReplicates) {
    AddValue(table, "--bootstrap", "B",
             "replicates of the kappa's interval, 0 (none) or 100 to\n" + ContinuationIndent +
                 "1000000 (default 2000)",
             [&bootstrap](const std::string& value) {
                 const int replicates = WholeNumberIn("--bootstrap", value, 0, MaxReplicates);
                 if (replicates > 0 && replicates < MinReplicates)
                     throw CLI::ValidationError("--bootstrap takes 0 (no interval) or at least " +
                                                std::to_string(MinReplicates) +
                                                " replicates, not " + std::to_string(replicates));
                 bootstrap.Replicates = replicates;
             });
    AddValue(table, "--confidence", "C", "level of the kappa interval, 0 < C < 1 (default 0.95)",
             [&bootstrap](const std::string& value) { bootstrap.Level = Level(value); });
    AddValue(table, "--seed", "S", "seed of the bootstrap and the null (default 1)",
             [&bootstrap](const std::string& value) { bootstrap.Seed = Seed(value); });
    AddValue(table, "--null", "N",
             "replicates of the kappa's permutation null (default 200,\n" + ContinuationIndent +
                 "0 none)",
             [&nullReplicates](const std::string& value) {
                 nullReplicates = WholeNumberIn("--null", value, 0, MaxReplicates);
             });
}

// Also adds the chance options, so AddChanceOptions must not be called for the same table as well:
// CLI11 throws when a name is added twice. They go in between --show-kappa-table and
// --bootstrap-unit, which is where the help lists them.
void AddAnalysisOptions(CLI::App& table, TCliOptions& options) {
    AddValue(table, "--preset", "N",
             "weight preset 0..3 (default 0)" + CaptionLines(WeightPresetCaptions, 2),
             [&options](const std::string& value) {
                 options.Preset = *WeightPresetFromNumber(WholeNumberIn("--preset", value, 0, 3));
             });
    AddValue(
        table, "--tie-rule", "N", "tie rule 0..3 (default 0)" + CaptionLines(TieRuleCaptions, 1),
        [&options](const std::string& value) {
            options.Analysis.TieRule = *TieRuleFromNumber(WholeNumberIn("--tie-rule", value, 0, 3));
        });
    // Any whole number: the alignment display takes the default for a width below 1.
    AddValue(table, "--width", "N",
             "alignment display width (default " + std::to_string(DefaultOutputWidth) + ")",
             [&options](const std::string& value) {
                 options.Analysis.OutputWidth = WholeNumberIn("--width", value, INT_MIN, INT_MAX);
             });
    AddFlag(table, "--show-align", options.Analysis.ShowAlign,
            "write the alignment display of each segment pair");
    AddFlag(table, "--show-dlp", options.Analysis.ShowDLPMatrices,
            "write the D, L and P matrices of each segment pair");
    AddFlag(table, "--show-kappa-table", options.Analysis.ShowKappaTable,
            "write the agreement matrix before the kappa line");
    AddChanceOptions(table, options.Bootstrap, options.NullReplicates);
    AddValue(table, "--bootstrap-unit", "U",
             "what the bootstrap draws: session (default) or segment; segment\n" +
                 ContinuationIndent + "assumes the segments independent of each other",
             [&options](const std::string& value) { options.BootstrapUnit = Unit(value); });
}

} // namespace varnik::cli
