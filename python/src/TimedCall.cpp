#include "python/src/TimedCall.h"

#include "cli/OptionTable.h"
#include "cli/TimedCommand.h"
#include "core/base/Errors.h"
#include "core/run/TimedChance.h"
#include "core/run/TimedRun.h"
#include "core/study/TimedManifest.h"
#include "import/ImportSources.h"
#include "import/TidyTable.h"
#include "python/src/ProblemValues.h"
#include "report/TimedReport.h"

#include <CLI/CLI.hpp>

namespace varnik::python {
namespace {

struct TTimedCallOptions {
    sources::TImportSelectors Selectors;
    std::string Tolerance = "2";
    std::string Scan;
    int Preset = 0;
    int TieRule = 0;
    int Width = DefaultOutputWidth;
    bool ShowAlign = false;
    bool ShowKappaTable = false;
    TBootstrapOptions Bootstrap;
    int Permutations = 200;
};

// varnik-cli timed's options, under its names and with its checks (the chance options and
// the selectors from its own shared tables). The one place the module reads them: the
// command table's option groups take its place when they land.
void DescribeOptions(CLI::App& app, TTimedCallOptions& options) {
    sources::AddSelectorOptions(app, options.Selectors);
    app.add_option("--tolerance", options.Tolerance);
    app.add_option("--tolerance-scan", options.Scan);
    app.add_option("--preset", options.Preset)->check(CLI::Range(0, 3));
    app.add_option("--tie-rule", options.TieRule)->check(CLI::Range(0, 3));
    app.add_option("--width", options.Width);
    app.add_flag("--show-align", options.ShowAlign);
    app.add_flag("--show-kappa-table", options.ShowKappaTable);
    cli::AddChanceOptions(app, options.Bootstrap, options.Permutations);
}

// Reads the options into run and scan; the reason in the result when they are refused.
bool ReadOptions(const std::vector<std::string>& args, TTimedCallOptions& options,
                 TTimedRunOptions& run, std::vector<double>& scan, TCallResult& result) {
    CLI::App app;
    DescribeOptions(app, options);
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes them so
        app.parse(reversed);
    } catch (const CLI::ParseError& failure) {
        result.Messages.push_back(failure.what());
        return false;
    }
    const auto tolerance = SecondsFromText(options.Tolerance);
    if (!tolerance) {
        result.Messages.push_back("'" + options.Tolerance + "' is not a tolerance in seconds");
        return false;
    }
    if (!options.Scan.empty()) {
        std::string reason;
        const auto parsed = cli::ParseToleranceList(options.Scan, reason);
        if (!parsed) {
            result.Messages.push_back(reason);
            return false;
        }
        scan = *parsed;
    }
    run.Tolerance = *tolerance;
    run.Preset = *WeightPresetFromNumber(options.Preset); // 0..3, checked by the table
    run.Analysis.TieRule = *TieRuleFromNumber(options.TieRule);
    run.Analysis.OutputWidth = options.Width;
    run.Analysis.ShowAlign = options.ShowAlign;
    run.Analysis.ShowKappaTable = options.ShowKappaTable;
    run.Analysis.DecimalSeparator = ".";
    run.KeepAlignments = true; // as varnik-cli timed --report-dir
    return true;
}

// The tidy table read as varnik-cli reads a tidy CSV file, its problems located by row.
sources::TImportResult ImportTable(const TTimedInput& input,
                                   const sources::TImportSelectors& selectors,
                                   std::vector<long long>& rows) {
    const TTableText text = WriteTableText(*input.Table);
    sources::TSourceRead read =
        sources::ReadTidyTable(input.TableName, text.Text, ',', selectors.Observers);
    sources::TImportResult imported;
    imported.Study.Codes = std::move(read.Codes);
    imported.Study.Sessions = std::move(read.Sessions);
    imported.Problems = std::move(read.Problems);
    for (const sources::TImportProblem& problem : imported.Problems)
        rows.push_back(problem.Line > 0 ? RowOfLine(text, problem.Line) : -1);
    return imported;
}

sources::TImportResult Import(const TTimedInput& input, const sources::TImportSelectors& selectors,
                              TCallResult& result) {
    std::vector<long long> rows;
    sources::TImportResult imported = input.Table
                                          ? ImportTable(input, selectors, rows)
                                          : sources::ImportSources(input.Sources, selectors);
    std::size_t errors = 0;
    for (std::size_t i = 0; i < imported.Problems.size(); ++i) {
        const sources::TImportProblem& problem = imported.Problems[i];
        result.Problems.push_back(ProblemValue(problem));
        if (i < rows.size())
            result.Problems.back().Row = rows[i];
        result.Messages.push_back(result.Problems.back().Text);
        errors += problem.Severity == TSeverity::Error ? 1 : 0;
    }
    if (imported.HasErrors())
        result.Messages.push_back("Nothing aligned: " + std::to_string(errors) +
                                  (errors == 1 ? " error." : " errors."));
    return imported;
}

// The timed study's report as varnik-cli timed --report-dir makes it: the run, the interval
// over sessions, the permutation null and the tolerance scan. The one place the module runs
// a timed study: the core's own entry point for a timed report takes its place when it lands.
void ReportTimedStudy(const TTimedStudy& study, const TTimedRunOptions& run,
                      const TTimedCallOptions& options, const std::vector<double>& scan,
                      TCallResult& result) {
    TNotesLines notes(result.Notes);
    const TTimedRunResult ran = RunTimedStudy(study, run, notes);
    if (!ran.Kappa.Defined()) {
        result.Status = 1;
        result.Messages.push_back(WithFinalPeriod(FloatError::Invalid().what()));
        return;
    }
    report::TTimedReport report;
    report.Study = &study;
    report.Run = &ran;
    if (!scan.empty())
        report.Scan = ScanTolerances(study, run, scan);
    if (options.Bootstrap.Replicates > 0)
        report.Interval = BootstrapSessions(ran, options.Bootstrap);
    if (options.Permutations > 0)
        report.Null = PermutationNullKappa(study, run, ran.Summary.Kappa, options.Permutations,
                                           options.Bootstrap.Seed);
    result.ReportJson = report::TimedReportJson(report).dump();
    result.Status = 0;
}

} // namespace

TCallResult RunTimedCall(const TTimedInput& input, const std::vector<std::string>& options) {
    TCallResult result;
    TTimedCallOptions read;
    TTimedRunOptions run;
    std::vector<double> scan;
    if (!ReadOptions(options, read, run, scan, result))
        return result;
    if (input.Table && !read.Selectors.Observers.empty() && read.Selectors.Observers.size() != 2) {
        result.Messages.push_back("name two observers with --observer, not " +
                                  std::to_string(read.Selectors.Observers.size()));
        return result;
    }
    const sources::TImportResult imported = Import(input, read.Selectors, result);
    if (imported.HasErrors())
        return result;
    try {
        ReportTimedStudy(imported.Study, run, read, scan, result);
    } catch (const FileError& error) {
        result.Status = 2;
        result.Messages.push_back(WithFinalPeriod(error.what()));
    } catch (const VarnikError& error) {
        result.Status = 1;
        result.Messages.push_back(WithFinalPeriod(error.what()));
    }
    return result;
}

} // namespace varnik::python
