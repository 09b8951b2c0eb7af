/*
 * Parses the command line of a single-pair run, prints its help and translates the result into the
 * options of a pair's run. The parser and the help share BuildTable, so an option added there
 * appears in both. ParseCliOptions moves the two positional names into File1 and File2 only after
 * checking them. PairReportOptionsOf is a separate step, since the caller may still change the
 * parsed options before it copies them.
 */
#include "cli/CliOptions.h"

#include "cli/OptionTable.h"

namespace varnik::cli {
namespace {

// The subcommand lines are written by hand, not drawn from a table, so a new subcommand or a
// changed synopsis must be entered here as well.
constexpr std::string_view UsageHead =
    "Usage: varnik-cli [options] FILE1 FILE2\n"
    "       varnik-cli check [--format text|json] FILE1 [FILE2]\n"
    "       varnik-cli batch [options] (--manifest FILE | --pair-dirs DIR1 DIR2)\n"
    "       varnik-cli import SOURCE... [selectors] --out DIR\n"
    "       varnik-cli timed SOURCE... [selectors] [--tolerance T] [options]\n"
    "Aligns the event sequences of two observers' files and reports the alignment kappa;\n"
    "check lists every problem of the files with its line and column; batch runs every\n"
    "pair of a study into one table (see varnik-cli batch --help); import writes BORIS,\n"
    "ELAN and tidy-table sources as pairs of event files (see varnik-cli import --help);\n"
    "timed aligns timed events whole, pairing only events within a tolerance in seconds\n"
    "(see varnik-cli timed --help).\n"
    "One of the two files may be '-', standard input.\n";

constexpr std::string_view UsageFoot =
    "\n"
    "Exit status: 0 kappa written, 1 files rejected or the run stopped on an error,\n"
    "2 bad usage or a file that cannot be read or written.\n";

// The single-pair command's table; the event files are its positional arguments.
void BuildTable(CLI::App& table, TCliOptions& options, std::vector<std::string>& files) {
    PrepareTable(table);
    AddAnalysisOptions(table, options);
    AddValue(table, "--notes", "FILE", "also save the Notes as a Rich Text Format file",
             TakeName(options.NotesFile, "--notes needs a file name"));
    AddValue(table, "--report-dir", "DIR",
             "also write the agreement report (JSON, CSV, HTML) into DIR",
             TakeName(options.ReportDir, "--report-dir needs a folder name"));
    AddHelpFlag(table, options.Help);
    AddFlag(table, "--version", options.Version, "show the version");
    // A list rather than two named arguments: a wrong count then reaches ParseCliOptions, which
    // can say how many names it got.
    table.add_option("files", files);
}

} // namespace

// Analysis is copied whole, so RunPair must set the decimal separator before this is called.
// Summarise, KeepColumns and the file loaders keep their defaults for the caller to fill in.
TPairReportOptions PairReportOptionsOf(const TCliOptions& options) {
    TPairReportOptions pair;
    pair.Preset = options.Preset;
    pair.Analysis = options.Analysis;
    pair.Bootstrap = options.Bootstrap;
    pair.Unit = options.BootstrapUnit;
    // The null draws from the bootstrap's seed: one seed makes the whole report again.
    pair.Null.Replicates = options.NullReplicates;
    pair.Null.Seed = options.Bootstrap.Seed;
    return pair;
}

std::string UsageText() {
    // These options serve only as targets for the table; no arguments are parsed into them.
    CLI::App table;
    TCliOptions options;
    std::vector<std::string> files;
    BuildTable(table, options, files);
    return HelpText(table, UsageHead, UsageFoot);
}

std::optional<TCliOptions> ParseCliOptions(const std::vector<std::string>& args,
                                           std::string& error) {
    TCliOptions options;
    std::vector<std::string> files;
    CLI::App table;
    BuildTable(table, options, files);
    if (!ParseByTable(table, args, error))
        return std::nullopt;
    // Help and version need no files, so they return before the count is checked; File1 and File2
    // are then empty and must not be used.
    if (options.Help || options.Version)
        return options;
    if (files.size() != 2) {
        error = "expected two event files, got " + std::to_string(files.size());
        return std::nullopt;
    }
    // Both loaders would read the same stream, and the first would leave nothing for the second.
    if (files[0] == "-" && files[1] == "-") {
        error = "only one of the two files can be standard input ('-')";
        return std::nullopt;
    }
    // The order given is kept: the first name becomes File1.
    options.File1 = files[0];
    options.File2 = files[1];
    return options;
}

} // namespace varnik::cli
