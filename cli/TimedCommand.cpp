/*
 * Aligns timed events imported from the given sources and reports the observers' agreement.
 * BindTimed registers the options and returns a function that, once the command line is parsed,
 * calls RunTimed. RunTimed imports the sources and stops if there are errors; a result with team
 * sessions goes to RunTeam, any other is run as one pair. Both do their work inside TellingStops,
 * which turns exceptions into messages and an exit status while the Notes object, made beforehand,
 * is still there to be finished.
 */
#include "cli/TimedCommand.h"

#include "cli/ExitStatus.h"
#include "cli/NotesOutput.h"
#include "cli/OptionTable.h"
#include "cli/TimedCommandTeam.h"

#include "core/agreement/Agreement.h"
#include "core/base/DecimalText.h"
#include "core/base/Errors.h"
#include "core/io/InputsSpared.h"
#include "core/run/TimedChance.h"
#include "core/run/TimedReport.h"
#include "core/run/TimedRun.h"
#include "core/study/TimedManifest.h"
#include "import/ImportSources.h"
#include "import/NamesInMessages.h"
#include "import/SourceRead.h"
#include "report/ReportFolder.h"
#include "report/TeamReport.h"
#include "report/TeamText.h"
#include "report/TimedReport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <ostream>

namespace varnik::cli {
namespace {

// The error texts in ParseToleranceList spell this limit out as 1000, so they must change with it.
constexpr std::size_t MaxScanValues = 1000;

// Fixed-point text with the user's decimal separator, the same under every locale.
std::string Fixed(double value, int digits, const std::string& separator) {
    std::string text = FormatDecimal(value, std::chars_format::fixed, digits);
    // Only the first point is replaced: 2.5 with three digits and a comma as separator becomes
    // 2,500. Text without a point is returned as it is.
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

void WriteFigures(const TTimedRunResult& run, std::ostream& out, const std::string& separator) {
    const TOnsetFigures& f = run.Onsets;
    out << "\nPaired within " << Fixed(run.Tolerance, 3, separator) << " s: " << f.PairedEvents
        << " of " << f.Events << " events (" << Fixed(f.ProportionPaired, 3, separator) << ")\n";
    // The percentile is read on the strength of this test alone, so the two differences must be
    // set together.
    if (f.MedianDifference)
        out << "Onset difference of paired events: median "
            << Fixed(*f.MedianDifference, 3, separator) << " s, 95th percentile "
            << Fixed(*f.Percentile95Difference, 3, separator) << " s\n";
}

void WriteScan(const std::vector<TToleranceScanPoint>& scan, std::ostream& out,
               const std::string& separator) {
    out << "\nTolerance scan\nT\tkappa\tpairs\tpaired\n";
    for (const TToleranceScanPoint& p : scan) {
        out << Fixed(p.Tolerance, 3, separator) << '\t'
            << (p.Kappa ? FormatKappa(*p.Kappa, separator) : std::string("-")) << '\t' << p.Pairs
            << '\t' << Fixed(p.ProportionPaired, 3, separator) << '\n';
    }
}

// "2,5": under a decimal comma it may be meant as one number, but is two.
bool HasCommaBetweenDigits(const std::string& text) {
    // The bounds leave a neighbour on either side of i, and adding to i instead of subtracting
    // from the size keeps an empty text from wrapping round. The casts are there because isdigit
    // is undefined for negative char values.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == ',' && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 1])))
            return true;
    }
    return false;
}

} // namespace

// Splits text at its commas and expands each item in turn, so values keep the typed order and any
// duplicates: "2,0:1:0.5" gives 2, 0, 0.5, 1. The first bad item ends the parse with its text in
// error; on success error is left untouched.
std::optional<std::vector<double>> ParseToleranceList(const std::string& text, std::string& error) {
    std::vector<double> values;
    std::size_t start = 0;
    // The <= gives an empty last item its turn: in "0.5," the second pass starts at 4, the text's
    // size, and hands an empty item to SecondsFromText instead of dropping the trailing comma.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item(text.data() + start, comma - start);
        start = comma + 1;
        const std::size_t colon1 = item.find(':');
        if (colon1 == std::string_view::npos) {
            const auto value = SecondsFromText(item);
            if (!value) {
                error = "'" + std::string(item) + "' is not a tolerance in seconds";
                return std::nullopt;
            }
            values.push_back(*value);
            continue;
        }
        // With a single colon, as in "1:2", to and step both stay empty and the item is refused
        // below.
        const std::size_t colon2 = item.find(':', colon1 + 1);
        const auto from = SecondsFromText(item.substr(0, colon1));
        const auto to = colon2 == std::string_view::npos
                            ? std::nullopt
                            : SecondsFromText(item.substr(colon1 + 1, colon2 - colon1 - 1));
        const auto step = colon2 == std::string_view::npos
                              ? std::nullopt
                              : SecondsFromText(item.substr(colon2 + 1));
        // The order matters: the values are tested for presence before they are dereferenced, and
        // the step for being positive before it divides. The last test bounds the loop below
        // before it starts. FROM equal to TO passes and gives one value.
        if (!from || !to || !step || *step <= 0 || *to < *from ||
            (*to - *from) / *step > static_cast<double>(MaxScanValues)) {
            error = "'" + std::string(item) +
                    "' is not a range FROM:TO:STEP of at most 1000 tolerances";
            return std::nullopt;
        }
        // Counted in steps from FROM, so that 0:1:0.1 ends at 1 and not one step short.
        const auto steps = static_cast<long>(std::floor((*to - *from) / *step + 1e-9));
        // Multiplying afresh for each k keeps rounding errors from adding up. For 0:4:0.5 steps is
        // 8, and k from 0 to 8 gives nine values, both ends included.
        for (long k = 0; k <= steps; ++k)
            values.push_back(*from + static_cast<double>(k) * *step);
    }
    // Caps the whole list, which the test per range cannot: 0:1000:1 has a quotient of exactly
    // 1000 and passes there, but its 1001 values are stopped here, as are shorter ranges that
    // together exceed the limit.
    if (values.size() > MaxScanValues) {
        error = "more than 1000 tolerances to scan";
        return std::nullopt;
    }
    return values;
}

namespace {

// run's status, or what stopped it: a file that could not be read or written is bad usage;
// any other error, as for a pair, leaves the Notes file holding what the run wrote before.
template <class TRun>
int TellingStops(TCommandNotes& notes, std::ostream& out, std::ostream& err, const TRun& run) {
    try {
        return run();
    } catch (const FileError& error) {
        // Flushed first so that what the run already wrote comes before the message when both
        // streams end up in one place.
        out.flush();
        err << WithFinalPeriod(error.what()) << '\n';
        notes.Finish(err);
        return ExitUsage;
    } catch (const VarnikError& error) {
        out.flush();
        err << WithFinalPeriod(error.what()) << '\n';
        // Notes that cannot be finished outrank the refusal, so the status is then ExitUsage.
        return notes.Finish(err) ? ExitRefused : ExitUsage;
    }
}

// The reference's index in the team, or nothing (with the reason on err) for a name that is
// not one of its observers.
std::optional<std::size_t> ReferenceIndex(const TTimedTeamStudy& team, const std::string& name,
                                          std::ostream& err) {
    const auto at = std::find(team.Observers.begin(), team.Observers.end(), name);
    if (at != team.Observers.end())
        return static_cast<std::size_t>(at - team.Observers.begin());
    err << "--reference " << name << ": the team has no observer " << sources::InQuotes(name)
        << " (it has " << sources::QuotedNames(team.Observers) << ").\n";
    return std::nullopt;
}

int RunTeam(const TTimedCliOptions& options, const TTimedTeamStudy& team,
            const TTimedReportOptions& asked, std::ostream& out, std::ostream& err,
            const std::string& decimalSeparator) {
    // The reference is settled before the Notes object is made, so a wrong name ends the command
    // without running a pair.
    std::optional<std::size_t> reference;
    if (!options.Reference.empty()) {
        reference = ReferenceIndex(team, options.Reference, err);
        if (!reference)
            return ExitUsage;
    }
    TCommandNotes notes(out, options.Pair.NotesFile);
    return TellingStops(notes, out, err, [&] {
        // Each pair's block is what its own run writes to standard output.
        const TTimedTeamReport result =
            RunTimedTeam(team, asked, reference, notes, [&](const TTimedStudyReport& pair) {
                // A pair whose kappa is undefined has its figures and scan left out, but the team
                // run goes on after it.
                if (pair.KappaUndefined())
                    return;
                WriteFigures(pair.Run, out, decimalSeparator);
                if (!pair.Scan.empty())
                    WriteScan(pair.Scan, out, decimalSeparator);
            });
        notes.AppendLine("");
        for (const std::string& line : report::TeamTextLines(result.Team, decimalSeparator))
            notes.AppendLine(line);
        // A team without a kappa counts as refused, yet its Notes lines and, if asked for, its
        // report folder are still written.
        int status = result.Team.Team.Kappa ? ExitSuccess : ExitRefused;
        if (!result.Team.Team.Kappa) {
            out.flush();
            err << "Team kappa 0/0: " << KappaUndefinedWhy << ".\n";
        }
        if (!notes.Finish(err))
            status = ExitUsage;
        if (!options.Pair.ReportDir.empty())
            report::WriteTeamReportFolder(
                {&result.Team, ObserverSources(team, options.Sources), false},
                options.Pair.ReportDir);
        return status;
    });
}

int RunTimed(const TTimedCliOptions& options, std::ostream& out, std::ostream& err,
             const std::string& decimalSeparator) {
    // By now "2,5" has been parsed as the two tolerances 2 and 5; the note says so but stops
    // nothing. A list meant as such, like "1,2", gets the note too.
    if (decimalSeparator == "," && HasCommaBetweenDigits(options.ScanText))
        err << "Note: --tolerance-scan " << options.ScanText << " scans "
            << sources::Counted(options.Scan.size(), "tolerance")
            << " (a comma separates them; decimals take a point).\n";
    // Checked ahead of the import, so a refusal here comes before the sources are imported or any
    // Notes are made.
    try {
        if (!options.Pair.ReportDir.empty())
            CheckFilesSpareInputs(options.Pair.ReportDir, report::TimedReportFiles, options.Sources,
                                  "a source");
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitUsage;
    }
    // A copy, since options is const. Teams lets the import fill imported.Team, whose sessions
    // decide further down between RunTeam and a single pair.
    TSourceSelectors selectors = options.Selectors;
    selectors.Teams = true;
    const sources::TImportResult imported = sources::ImportSources(options.Sources, selectors);
    std::size_t errors = 0;
    // Each problem is printed but only errors are counted: two errors and one lesser problem give
    // three lines and "2 errors."
    for (const sources::TImportProblem& problem : imported.Problems) {
        err << sources::ImportProblemLine(problem) << '\n';
        errors += problem.Severity == TSeverity::Error ? 1 : 0;
    }
    if (imported.HasErrors()) {
        err << "Nothing aligned: " << errors << (errors == 1 ? " error.\n" : " errors.\n");
        return ExitUsage;
    }

    const bool writesReport = !options.Pair.ReportDir.empty();
    TTimedReportOptions asked;
    asked.Run.Tolerance = options.Tolerance.value_or(DefaultToleranceSeconds);
    asked.Run.Preset = options.Pair.Preset;
    asked.Run.Analysis = options.Pair.Analysis;
    asked.Run.Analysis.DecimalSeparator = decimalSeparator;
    asked.Run.KeepAlignments = writesReport;
    asked.Scan = options.Scan;
    // The interval and the null are for the report only.
    asked.Bootstrap = options.Pair.Bootstrap;
    asked.Bootstrap.Replicates = writesReport ? options.Pair.Bootstrap.Replicates : 0;
    asked.Null.Replicates = writesReport ? options.Pair.NullReplicates : 0;
    // The null takes the bootstrap's seed, so one seed governs both.
    asked.Null.Seed = options.Pair.Bootstrap.Seed;
    if (!imported.Team.Sessions.empty()) {
        // A team's stdout shows the intervals and the nulls beside the leave-one-out flags,
        // as the team of event files does; the pairs' own reports are not written.
        asked.Run.KeepAlignments = false;
        asked.Bootstrap.Replicates = options.Pair.Bootstrap.Replicates;
        asked.Null.Replicates = options.Pair.NullReplicates;
        return RunTeam(options, imported.Team, asked, out, err, decimalSeparator);
    }
    // Whether the sources make a team is known only after the import, so a reference given for a
    // mere pair can be refused no earlier than here.
    if (!options.Reference.empty()) {
        err << "--reference " << options.Reference
            << ": a reference is for a team of three or more observers.\n";
        return ExitUsage;
    }
    TCommandNotes notes(out, options.Pair.NotesFile);
    return TellingStops(notes, out, err, [&] {
        const TTimedStudyReport result = RunTimedReport(imported.Study, asked, notes);
        int status = ExitSuccess;
        if (result.KappaUndefined()) {
            out.flush();
            // Nothing is thrown here: the exception object only lends its text, and the run goes
            // on to the report folder.
            err << WithFinalPeriod(FloatError::Invalid().what()) << '\n'
                << "Kappa 0/0: " << KappaUndefinedWhy << ".\n";
            status = ExitRefused;
        } else {
            WriteFigures(result.Run, out, decimalSeparator);
            if (!result.Scan.empty())
                WriteScan(result.Scan, out, decimalSeparator);
        }
        // Written before notes.Finish and inside TellingStops, so that after a FileError here the
        // handler still finishes the Notes and returns ExitUsage.
        if (writesReport)
            report::WriteReportFolder(
                report::TimedReportOf(imported.Study, result, asked.Run, options.Sources),
                options.Pair.ReportDir);
        return notes.Finish(err) ? status : ExitUsage;
    });
}

TCommandRun BindTimed(CLI::App& table, const TCommand& command) {
    // Shared because the parser writes into the options through references after this function has
    // returned, and the returned function reads them later still; its captured copy of the pointer
    // keeps them alive.
    auto options = std::make_shared<TTimedCliOptions>();
    table.add_option("SOURCE", options->Sources, "the sources")->required();
    AddTimedOptions(table, command, *options);
    // Not among the command's groups: a front that takes the options by other names (Python)
    // reads pairs only.
    AddGroups(table, {TOptionGroup::Reference}, {.Reference = &options->Reference});
    return [options](const TCommandStreams& streams) {
        return RunTimed(*options, streams.Out, streams.Err, streams.DecimalSeparator);
    };
}

} // namespace

void AddTimedOptions(CLI::App& table, const TCommand& command, TTimedCliOptions& options) {
    AddGroups(table, command.Groups,
              {&options.Pair, &options.Pair.ReportDir, &options.Selectors, &options.Tolerance});
    AddValue(table, "--tolerance-scan", "LIST",
             "also the kappa at each of these tolerances: values and\n" + HelpContinuation +
                 "FROM:TO:STEP ranges separated by commas, e.g. 0:4:0.5",
             [&options](const std::string& value) {
                 // Scan and ScanText are set together, and only once the whole list has parsed.
                 // ScanText keeps the typed form for the note about commas in RunTimed.
                 std::string reason;
                 const std::optional<std::vector<double>> scan = ParseToleranceList(value, reason);
                 if (!scan)
                     throw CLI::ValidationError(reason);
                 options.Scan = *scan;
                 options.ScanText = value;
             });
    // Must follow AddGroups: CLI11's get_option throws for an option that is not registered, so
    // the command passed in needs the ReportDir group.
    table.get_option("--report-dir")
        ->description("also write the report (report.json, CSV files, report.html with\n" +
                      HelpContinuation + "a timeline per session) into DIR");
}

TCommand TimedCommand() {
    return {"timed",
            "varnik-cli timed SOURCE... [selectors] [--tolerance T] [options]",
            "Aligns each session of two observers' timed events (BORIS, Observer XT, ELAN, Praat,\n"
            "Datavyu, tidy tables: the sources of varnik-cli import) whole: two events are paired\n"
            "only when their onsets differ by at most the tolerance; the Notes lines (one block\n"
            "per session, the agreement matrix on request, the kappa line) go to standard output,\n"
            "followed by the share of events paired and the onset differences of the pairs.\n"
            "A source of three or more observers where a pair is refused is a team: every\n"
            "pair's Notes, then the pairs' kappas and the team's (see docs/timed.md).\n",
            "\n"
            "Exit status: 0 kappa written, 1 the study could not be aligned or its kappa is\n"
            "0/0, 2 bad usage or a source with errors (every error is listed).\n",
            {TOptionGroup::Tolerance, TOptionGroup::Selectors, TOptionGroup::Analysis,
             TOptionGroup::Notes, TOptionGroup::ReportDir, TOptionGroup::Chance},
            BindTimed};
}

} // namespace varnik::cli
