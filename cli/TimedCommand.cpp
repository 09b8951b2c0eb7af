#include "cli/TimedCommand.h"

#include "cli/ExitStatus.h"
#include "cli/NotesOutput.h"
#include "cli/OptionTable.h"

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
#include "report/ReportFolder.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <ostream>

namespace varnik::cli {
namespace {

constexpr std::size_t MaxScanValues = 1000;

// Fixed-point text with the user's decimal separator, the same under every locale.
std::string Fixed(double value, int digits, const std::string& separator) {
    std::string text = FormatDecimal(value, std::chars_format::fixed, digits);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

void WriteFigures(const TTimedRunResult& run, std::ostream& out, const std::string& separator) {
    const TOnsetFigures& f = run.Onsets;
    out << "\nPaired within " << Fixed(run.Tolerance, 3, separator) << " s: " << f.PairedEvents
        << " of " << f.Events << " events (" << Fixed(f.ProportionPaired, 3, separator) << ")\n";
    if (f.MedianDifference)
        out << "Onset difference of paired events: median "
            << Fixed(*f.MedianDifference, 3, separator) << " s, 95th percentile "
            << Fixed(*f.Percentile95Difference, 3, separator) << " s\n";
}

// The time-unit kappa beside the event kappa, with the user's separator.
void WriteTimeUnitKappa(const TTimeUnitKappa& t, std::ostream& out, const std::string& separator) {
    out << "Time-unit kappa over " << Fixed(t.UnitSeconds, 3, separator) << " s ticks: ";
    if (t.Kappa)
        out << FormatKappa(*t.Kappa, separator) << " (" << t.Agreements << " of " << t.Ticks
            << " coded ticks agree)\n";
    else
        out << "undefined (" << t.Reason << ")\n";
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
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == ',' && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 1])))
            return true;
    }
    return false;
}

} // namespace

std::optional<std::vector<double>> ParseToleranceList(const std::string& text, std::string& error) {
    std::vector<double> values;
    std::size_t start = 0;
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
        const std::size_t colon2 = item.find(':', colon1 + 1);
        const auto from = SecondsFromText(item.substr(0, colon1));
        const auto to = colon2 == std::string_view::npos
                            ? std::nullopt
                            : SecondsFromText(item.substr(colon1 + 1, colon2 - colon1 - 1));
        const auto step = colon2 == std::string_view::npos
                              ? std::nullopt
                              : SecondsFromText(item.substr(colon2 + 1));
        if (!from || !to || !step || *step <= 0 || *to < *from ||
            (*to - *from) / *step > static_cast<double>(MaxScanValues)) {
            error = "'" + std::string(item) +
                    "' is not a range FROM:TO:STEP of at most 1000 tolerances";
            return std::nullopt;
        }
        // Counted in steps from FROM, so that 0:1:0.1 ends at 1 and not one step short.
        const auto steps = static_cast<long>(std::floor((*to - *from) / *step + 1e-9));
        for (long k = 0; k <= steps; ++k)
            values.push_back(*from + static_cast<double>(k) * *step);
    }
    if (values.size() > MaxScanValues) {
        error = "more than 1000 tolerances to scan";
        return std::nullopt;
    }
    return values;
}

namespace {

int RunTimed(const TTimedCliOptions& options, std::ostream& out, std::ostream& err,
             const std::string& decimalSeparator) {
    if (decimalSeparator == "," && HasCommaBetweenDigits(options.ScanText))
        err << "Note: --tolerance-scan " << options.ScanText << " scans "
            << sources::Counted(options.Scan.size(), "tolerance")
            << " (a comma separates them; decimals take a point).\n";
    try {
        if (!options.Pair.ReportDir.empty())
            CheckFilesSpareInputs(options.Pair.ReportDir, report::TimedReportFiles, options.Sources,
                                  "a source");
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitUsage;
    }
    const sources::TImportResult imported =
        sources::ImportSources(options.Sources, options.Selectors);
    std::size_t errors = 0;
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
    asked.TimeUnit = options.Pair.TimeUnit;
    // The interval and the null are for the report only.
    asked.Bootstrap = options.Pair.Bootstrap;
    asked.Bootstrap.Replicates = writesReport ? options.Pair.Bootstrap.Replicates : 0;
    asked.Null.Replicates = writesReport ? options.Pair.NullReplicates : 0;
    asked.Null.Seed = options.Pair.Bootstrap.Seed;
    TCommandNotes notes(out, options.Pair.NotesFile);
    try {
        const TTimedStudyReport result = RunTimedReport(imported.Study, asked, notes);
        int status = ExitSuccess;
        if (result.KappaUndefined()) {
            out.flush();
            err << WithFinalPeriod(FloatError::Invalid().what()) << '\n'
                << "Kappa 0/0: " << KappaUndefinedWhy << ".\n";
            status = ExitRefused;
        } else {
            WriteFigures(result.Run, out, decimalSeparator);
            WriteTimeUnitKappa(result.TimeUnit, out, decimalSeparator);
            if (!result.Scan.empty())
                WriteScan(result.Scan, out, decimalSeparator);
        }
        if (writesReport)
            report::WriteReportFolder(
                report::TimedReportOf(imported.Study, result, asked.Run, options.Sources),
                options.Pair.ReportDir);
        return notes.Finish(err) ? status : ExitUsage;
    } catch (const FileError& error) {
        out.flush();
        err << WithFinalPeriod(error.what()) << '\n';
        notes.Finish(err);
        return ExitUsage;
    } catch (const VarnikError& error) {
        // As for a pair, the Notes file holds what the run wrote before it stopped.
        out.flush();
        err << WithFinalPeriod(error.what()) << '\n';
        return notes.Finish(err) ? ExitRefused : ExitUsage;
    }
}

TCommandRun BindTimed(CLI::App& table, const TCommand& command) {
    auto options = std::make_shared<TTimedCliOptions>();
    table.add_option("SOURCE", options->Sources, "the sources")->required();
    AddTimedOptions(table, command, *options);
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
                 std::string reason;
                 const std::optional<std::vector<double>> scan = ParseToleranceList(value, reason);
                 if (!scan)
                     throw CLI::ValidationError(reason);
                 options.Scan = *scan;
                 options.ScanText = value;
             });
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
            "followed by the share of events paired and the onset differences of the pairs.\n",
            "\n"
            "Exit status: 0 kappa written, 1 the study could not be aligned or its kappa is\n"
            "0/0, 2 bad usage or a source with errors (every error is listed).\n",
            {TOptionGroup::Tolerance, TOptionGroup::Selectors, TOptionGroup::Analysis,
             TOptionGroup::Notes, TOptionGroup::ReportDir, TOptionGroup::Chance},
            BindTimed};
}

} // namespace varnik::cli
