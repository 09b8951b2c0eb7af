#include "python/src/TimedCall.h"

#include "cli/OptionGroups.h"
#include "cli/OptionTable.h"
#include "cli/TimedCommand.h"
#include "core/base/Errors.h"
#include "core/run/TimedChance.h"
#include "core/run/TimedRun.h"
#include "core/study/TimedManifest.h"
#include "import/ImportSources.h"
#include "import/TidyTable.h"
#include "python/src/ProblemValues.h"
#include "report/ReportJson.h"
#include "report/TimedReport.h"

#include <CLI/CLI.hpp>

namespace varnik::python {
namespace {

// varnik-cli timed's own option table, so names, defaults, checks and messages are its own.
bool ReadOptions(const std::vector<std::string>& args, cli::TTimedCliOptions& options,
                 TTimedRunOptions& run, TCallResult& result) {
    CLI::App table;
    cli::PrepareTable(table);
    cli::AddTimedOptions(table, *cli::FindCommand("timed"), options);
    std::string error;
    if (cli::ParseByTable(table, table, args, error) != cli::TParsed::Run) {
        result.Messages.push_back(error);
        return false;
    }
    run.Tolerance = options.Tolerance.value_or(DefaultToleranceSeconds);
    run.Preset = options.Pair.Preset;
    run.Analysis = options.Pair.Analysis;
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
                      const cli::TTimedCliOptions& options, const std::vector<std::string>& sources,
                      TCallResult& result) {
    const std::vector<double>& scan = options.Scan;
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
    report.Options = run;
    report.Sources = sources;
    if (!scan.empty())
        report.Scan = ScanTolerances(study, run, scan);
    if (options.Pair.Bootstrap.Replicates > 0)
        report.Interval = BootstrapSessions(ran, options.Pair.Bootstrap);
    if (options.Pair.NullReplicates > 0)
        report.Null =
            PermutationNullKappa(study, run, ran.Summary.Kappa, options.Pair.NullReplicates,
                                 options.Pair.Bootstrap.Seed);
    result.ReportJson = report::ReportJson(report::ReportOf(report)).dump();
    result.Status = 0;
}

} // namespace

TCallResult RunTimedCall(const TTimedInput& input, const std::vector<std::string>& options) {
    TCallResult result;
    cli::TTimedCliOptions read;
    TTimedRunOptions run;
    if (!ReadOptions(options, read, run, result))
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
        ReportTimedStudy(imported.Study, run, read,
                         input.Table ? std::vector<std::string>{input.TableName} : input.Sources,
                         result);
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
