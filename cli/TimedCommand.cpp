#include "cli/TimedCommand.h"

#include "cli/ExitStatus.h"
#include "cli/OptionTable.h"

#include "core/agreement/Agreement.h"
#include "core/base/Errors.h"
#include "core/run/TimedReport.h"
#include "core/study/TimedManifest.h"
#include "import/ImportSources.h"
#include "report/TimedReport.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <ostream>

namespace varnik::cli {
namespace {

constexpr std::size_t MaxScanValues = 1000;

struct TTimedCliOptions {
    std::vector<std::string> Sources;
    sources::TImportSelectors Selectors;
    std::string Tolerance = "2";
    std::string Scan;
    int Preset = 0;
    int TieRule = 0;
    int Width = DefaultOutputWidth;
    bool ShowAlign = false;
    bool ShowKappaTable = false;
    std::string ReportDir;
    TBootstrapOptions Bootstrap; // --bootstrap, --confidence, --seed: as a pair's
    int Permutations = 200;      // --null, as a pair's
};

void DescribeApp(CLI::App& app, TTimedCliOptions& options) {
    app.name("varnik-cli timed");
    app.description(
        "Aligns each session of two observers' timed events whole: two events are paired only\n"
        "when their onsets differ by at most the tolerance; the Notes lines (one block per\n"
        "session, the agreement matrix on request, the kappa line) go to standard output,\n"
        "followed by the share of events paired and the onset differences of the pairs.");
    app.add_option("SOURCE", options.Sources,
                   "BORIS projects (.boris) or exports (CSV/TSV), ELAN files (.eaf) or tidy "
                   "tables (CSV: session,observer,onset,code)")
        ->required();
    sources::AddSelectorOptions(app, options.Selectors);
    app.add_option("--tolerance", options.Tolerance,
                   "seconds two paired events' onsets may differ by at most (default 2)");
    app.add_option("--tolerance-scan", options.Scan,
                   "also the kappa at each of these tolerances: values and FROM:TO:STEP ranges "
                   "separated by commas, e.g. 0:4:0.5");
    app.add_option("--preset", options.Preset, "weight preset 0..3 (default 0)")
        ->check(CLI::Range(0, 3));
    app.add_option("--tie-rule", options.TieRule, "tie rule 0..3 (default 0)")
        ->check(CLI::Range(0, 3));
    app.add_option("--width", options.Width, "alignment display width (default 80)");
    app.add_flag("--show-align", options.ShowAlign, "write each session's alignment display");
    app.add_flag("--show-kappa-table", options.ShowKappaTable,
                 "write the agreement matrix before the kappa line");
    app.add_option("--report-dir", options.ReportDir,
                   "also write the report (report.json, CSV files, report.html with a timeline "
                   "per session) into this folder");
    AddChanceOptions(app, options.Bootstrap, options.Permutations);
    app.footer("Exit status: 0 kappa written, 1 the study could not be aligned or its kappa is\n"
               "0/0, 2 bad usage or a source with errors (every error is listed).");
}

// Fixed-point text with the user's decimal separator, the same under every locale.
std::string Fixed(double value, int digits, const std::string& separator) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    std::string text(buffer, result.ptr);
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

void WriteScan(const std::vector<TToleranceScanPoint>& scan, std::ostream& out,
               const std::string& separator) {
    out << "\nTolerance scan\nT\tkappa\tpairs\tpaired\n";
    for (const TToleranceScanPoint& p : scan) {
        out << Fixed(p.Tolerance, 3, separator) << '\t'
            << (p.Kappa ? FormatKappa(*p.Kappa, separator) : std::string("-")) << '\t' << p.Pairs
            << '\t' << Fixed(p.ProportionPaired, 3, separator) << '\n';
    }
}

class TStreamNotes : public TNotesSink {
public:
    explicit TStreamNotes(std::ostream& out) : out_(out) {}
    void AppendLine(std::string_view line) override {
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        out_.put('\n');
    }
    void MarkNotesChanged() override {}

private:
    std::ostream& out_;
};

int Usage(const std::string& reason, std::ostream& err) {
    return UsageError("timed", reason, err);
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

int RunTimed(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const std::string& decimalSeparator) {
    CLI::App app;
    TTimedCliOptions options;
    DescribeApp(app, options);
    if (const std::optional<int> answered = ParseOrAnswer(app, args, "timed", out, err))
        return *answered;
    const auto tolerance = SecondsFromText(options.Tolerance);
    if (!tolerance)
        return Usage("'" + options.Tolerance + "' is not a tolerance in seconds", err);
    std::vector<double> scan;
    if (!options.Scan.empty()) {
        std::string reason;
        const auto parsed = ParseToleranceList(options.Scan, reason);
        if (!parsed)
            return Usage(reason, err);
        scan = *parsed;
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

    const bool writesReport = !options.ReportDir.empty();
    TTimedReportOptions asked;
    asked.Run.Tolerance = *tolerance;
    asked.Run.Preset = *WeightPresetFromNumber(options.Preset); // 0..3, checked by the table
    asked.Run.Analysis.TieRule = *TieRuleFromNumber(options.TieRule);
    asked.Run.Analysis.OutputWidth = options.Width;
    asked.Run.Analysis.ShowAlign = options.ShowAlign;
    asked.Run.Analysis.ShowKappaTable = options.ShowKappaTable;
    asked.Run.Analysis.DecimalSeparator = decimalSeparator;
    asked.Run.KeepAlignments = writesReport;
    asked.Scan = scan;
    // The interval and the null are for the report only.
    asked.Bootstrap = options.Bootstrap;
    asked.Bootstrap.Replicates = writesReport ? options.Bootstrap.Replicates : 0;
    asked.Null.Replicates = writesReport ? options.Permutations : 0;
    asked.Null.Seed = options.Bootstrap.Seed;
    TStreamNotes notes(out);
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
            if (!result.Scan.empty())
                WriteScan(result.Scan, out, decimalSeparator);
        }
        if (writesReport)
            report::WriteTimedReportFolder(
                {&imported.Study, &result.Run, result.Scan, result.Interval, result.Null},
                options.ReportDir);
        return status;
    } catch (const FileError& error) {
        out.flush();
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitUsage;
    } catch (const VarnikError& error) {
        out.flush();
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitRefused;
    }
}

} // namespace varnik::cli
