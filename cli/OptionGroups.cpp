/*
 * Registers the command-line options that commands have in common, a group at a time, on a CLI11
 * table. AddGroups picks the function for each requested group and hands it the caller's target;
 * that function adds options whose handlers keep a reference to the target. Nothing is read at
 * that point: the handlers run when the table is parsed, check the text, and store the value or
 * throw CLI::ValidationError with the message for the user. The targets must therefore outlive the
 * parse, and an option that is not given leaves its target as the caller set it.
 */
#include "cli/OptionGroups.h"

#include "cli/OptionTable.h"
#include "core/base/DecimalText.h"
#include "core/study/TimedManifest.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>

namespace varnik::cli {
namespace {

// A million replicates already take minutes on a large pair; more is a typing slip.
constexpr int MaxReplicates = 1000000;
// Fewer replicates put the interval's bounds on a handful of order statistics: a "95 %"
// interval from 1 replicate has width 0.
constexpr int MinReplicates = 100;

// "0: <caption>   1: <caption>" lines of the presets or tie rules, perLine on a line, each
// line indented under the option's description.
template <std::size_t N>
std::string CaptionLines(const std::array<std::string_view, N>& captions, std::size_t perLine) {
    // The text starts with a line break, so it is appended straight to a description. With perLine
    // 2, captions 0 and 1 share the first line and 2 opens the next; with 1 each caption has its
    // own line. perLine must be at least 1, since it is the divisor.
    std::string lines;
    for (std::size_t i = 0; i < N; ++i) {
        lines += i % perLine == 0 ? "\n" + HelpContinuation : "   ";
        lines += std::to_string(i) + ": ";
        lines += captions[i];
    }
    return lines;
}

// The whole text must be the number: for "12x" from_chars stops at the x, so stop is not end and
// the answer is false. A leading + or blank is refused too, and a number too big for int comes
// back as an error.
bool ParseWholeNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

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
    // The range test is negated so that a NaN, for which both comparisons are false, is refused as
    // well. 0 and 1 themselves are refused: "0.95" passes, "95" does not.
    if (value.empty() || error != std::errc() || stop != end || !(level > 0.0 && level < 1.0))
        throw CLI::ValidationError("--confidence takes a number between 0 and 1, not '" + value +
                                   "'");
    return level;
}

std::uint64_t Seed(const std::string& value) {
    std::uint64_t seed = 0;
    const char* end = value.data() + value.size();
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

// A selector's word by its one reader; allowed: the words, as the message lists them.
template <class T>
std::function<void(const std::string&)>
TakeWord(T& target, std::optional<T> (*fromWord)(std::string_view), const std::string& name,
         const std::string& allowed) {
    // The handler outlives this call, so name and allowed are copied into it, while target is held
    // by reference and must still exist at the parse. The throw comes before the assignment, so a
    // refused word leaves target unchanged.
    return [&target, fromWord, name, allowed](const std::string& value) {
        const std::optional<T> read = fromWord(value);
        if (!read)
            throw CLI::ValidationError(name + " takes " + allowed + ", not '" + value + "'");
        target = *read;
    };
}

void AddAnalysis(CLI::App& table, TCliOptions& options) {
    AddValue(table, "--preset", "N",
             "weight preset 0..3 (default 0)" + CaptionLines(WeightPresetCaptions, 2),
             [&options](const std::string& value) {
                 // The star has no check of its own: it relies on WeightPresetFromNumber having a
                 // preset for each number from 0 to 3, so the bounds here, the help text and that
                 // function must change together.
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
            "write the alignment display of each segment pair or session");
    AddFlag(table, "--show-kappa-table", options.Analysis.ShowKappaTable,
            "write the agreement matrix before the kappa line");
}

void AddSegmentMatrices(CLI::App& table, TCliOptions& options) {
    AddFlag(table, "--show-dlp", options.Analysis.ShowDLPMatrices,
            "write the D, L and P matrices of each segment pair");
}

// The defaults named in these descriptions are text only; the value used when an option is absent
// is whatever options held before the parse.
void AddChance(CLI::App& table, TCliOptions& options) {
    AddValue(table, "--bootstrap", "B",
             "replicates of the kappa's interval, 0 (none) or 100 to\n" + HelpContinuation +
                 "1000000 (default 2000)",
             [&options](const std::string& value) {
                 const int replicates = WholeNumberIn("--bootstrap", value, 0, MaxReplicates);
                 // WholeNumberIn settles the outer range and this test cuts out 1 to 99: 0 and 100
                 // are stored, 50 gets the message below, 1000001 has already been refused. The
                 // limits also stand as plain digits in the help text above, which does not follow
                 // the constants.
                 if (replicates > 0 && replicates < MinReplicates)
                     throw CLI::ValidationError("--bootstrap takes 0 (no interval) or at least " +
                                                std::to_string(MinReplicates) +
                                                " replicates, not " + std::to_string(replicates));
                 options.Bootstrap.Replicates = replicates;
             });
    AddValue(table, "--confidence", "C", "level of the kappa interval, 0 < C < 1 (default 0.95)",
             [&options](const std::string& value) { options.Bootstrap.Level = Level(value); });
    AddValue(table, "--seed", "S", "seed of the bootstrap and the null (default 1)",
             [&options](const std::string& value) { options.Bootstrap.Seed = Seed(value); });
    AddValue(table, "--null", "N",
             "replicates of the kappa's permutation null (default 200,\n" + HelpContinuation +
                 "0 none)",
             [&options](const std::string& value) {
                 // Unlike --bootstrap, 1 to 99 are accepted here.
                 options.NullReplicates = WholeNumberIn("--null", value, 0, MaxReplicates);
             });
}

void AddBootstrapUnit(CLI::App& table, TCliOptions& options) {
    AddValue(table, "--bootstrap-unit", "U",
             "what the bootstrap draws: session (default) or segment; segment\n" +
                 HelpContinuation + "assumes the segments independent of each other",
             [&options](const std::string& value) { options.BootstrapUnit = Unit(value); });
}

void AddReportDir(CLI::App& table, std::string& folder) {
    AddValue(table, "--report-dir", "DIR",
             "also write the agreement report (JSON, CSV, HTML) into DIR",
             TakeName(folder, "--report-dir needs a folder name"));
}

void AddNotes(CLI::App& table, TCliOptions& options) {
    AddValue(table, "--notes", "FILE", "also save the Notes as a Rich Text Format file",
             TakeName(options.NotesFile, "--notes needs a file name"));
}

// A selector that may be given more than once, each value kept.
void AddRepeated(CLI::App& table, const std::string& name, const std::string& placeholder,
                 const std::string& description, std::vector<std::string>& values) {
    // A vector option would let one --tier swallow the arguments after it; allow_extra_args(false)
    // gives each occurrence one value, so two values need the option twice. take_all overrides the
    // keep-the-last rule that PrepareTable sets, under which only one value would be left.
    table.add_option(name, values, description)
        ->type_name(placeholder)
        ->allow_extra_args(false)
        ->take_all();
}

void AddSelectors(CLI::App& table, TSourceSelectors& selectors) {
    AddRepeated(table, "--observation", "ID", "BORIS: an observation to compare, by id (give two)",
                selectors.Observations);
    AddValue(table, "--pair-by", "media",
             "BORIS: every two observations of one media file are a session",
             TakeWord(selectors.PairBy, PairByFromWord, "--pair-by", "media"));
    AddValue(table, "--subject", "NAME", "BORIS: only this subject's events",
             [&selectors](const std::string& value) { selectors.Subject = value; });
    AddValue(table, "--state-events", "WHICH",
             "BORIS: state events by their start, or start-stop for the stops\n" +
                 HelpContinuation + "too (default start)",
             TakeWord(selectors.StateEvents, StateEventsFromWord, "--state-events",
                      "start or start-stop"));
    AddFlag(table, "--with-modifiers", selectors.WithModifiers,
            "BORIS: append the modifiers to the code (Groom|hand)");
    AddRepeated(table, "--tier", "ID",
                "ELAN: a tier to compare (two of one file, or one of two files)", selectors.Tiers);
    AddRepeated(table, "--observer", "NAME", "tidy table: an observer to compare (give two)",
                selectors.Observers);
}

// Seconds take a point whatever the locale: a comma in a number is told so.
std::string PointHint(const std::string& text) {
    // Every comma is turned, so "0,5" adds " (decimals take a point: 0.5)" to the message; without
    // a comma nothing is added. This is only advice: the value is refused either way.
    if (text.find(',') == std::string::npos)
        return {};
    std::string pointed = text;
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return " (decimals take a point: " + pointed + ")";
}

void AddTolerance(CLI::App& table, std::optional<double>& tolerance) {
    AddValue(table, "--tolerance", "T",
             "seconds two paired events' onsets may differ by at most\n" + HelpContinuation +
                 "(default 2)",
             [&tolerance](const std::string& value) {
                 // The result goes into the target before it is tested, so a refused text leaves
                 // tolerance empty, whatever it held before. The default of 2 is not filled in
                 // here: an absent option changes nothing.
                 tolerance = SecondsFromText(value);
                 if (!tolerance)
                     throw CLI::ValidationError("'" + value + "' is not a tolerance in seconds" +
                                                PointHint(value));
             });
}

void AddReference(CLI::App& table, std::string& reference) {
    AddValue(table, "--reference", "NAME",
             "a team of three or more observers (event files, or a\n" + HelpContinuation +
                 "source's observers): every other against this one\n" + HelpContinuation +
                 "(a file's name or its path as given, or an observer's)",
             TakeName(reference, "--reference needs a name"));
}

// The time-unit kappa's tick: at least a microsecond, the clock's grain.
void AddTimeUnit(CLI::App& table, double& unit) {
    AddValue(table, "--time-unit", "SECONDS",
             "tick of the time-unit kappa beside the event kappa\n" + HelpContinuation +
                 "(default 1)",
             [&unit](const std::string& value) {
                 const std::optional<double> seconds = SecondsFromText(value);
                 // The empty case is tested first, as the comparisons read the value. Both limits
                 // are allowed: 0.000001 and 86400, a whole day, pass, while 0 and 86401 are
                 // refused.
                 if (!seconds || *seconds < 1e-6 || *seconds > 86400.0)
                     throw CLI::ValidationError("'" + value +
                                                "' is not a time unit in seconds (0.000001 to "
                                                "86400)" +
                                                PointHint(value));
                 unit = *seconds;
             });
}

} // namespace

// Each listed group needs its target set, since the pointers are followed without a null test. A
// group may be listed only once per table, because CLI11 throws when an option name is added
// again.
void AddGroups(CLI::App& table, const std::vector<TOptionGroup>& groups,
               const TGroupTargets& targets) {
    for (const TOptionGroup group : groups) {
        switch (group) {
        case TOptionGroup::Analysis:
            AddAnalysis(table, *targets.Run);
            break;
        case TOptionGroup::SegmentMatrices:
            AddSegmentMatrices(table, *targets.Run);
            break;
        case TOptionGroup::Chance:
            AddChance(table, *targets.Run);
            break;
        case TOptionGroup::BootstrapUnit:
            AddBootstrapUnit(table, *targets.Run);
            break;
        case TOptionGroup::ReportDir:
            AddReportDir(table, *targets.ReportDir);
            break;
        case TOptionGroup::Notes:
            AddNotes(table, *targets.Run);
            break;
        case TOptionGroup::Selectors:
            AddSelectors(table, *targets.Selectors);
            break;
        case TOptionGroup::Tolerance:
            AddTolerance(table, *targets.Tolerance);
            // This group needs two targets: the time unit lives in Run, so a command that sets
            // Tolerance but not Run cannot list it.
            AddTimeUnit(table, targets.Run->TimeUnit);
            break;
        case TOptionGroup::Reference:
            AddReference(table, *targets.Reference);
            break;
        }
    }
}

} // namespace varnik::cli
