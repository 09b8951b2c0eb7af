/*
 * Runs a timed study from option strings to report JSON in three steps: the options are parsed,
 * the sources or the table are imported, and the study is run and written. Each step adds its
 * messages to the one TCallResult that is returned in the end, and a failed step ends the call
 * there. Errors thrown during the run are caught and become a status and a message, while problems
 * found by the import are listed one by one with their location.
 */
#include "python/src/TimedCall.h"

#include "cli/OptionGroups.h"
#include "cli/OptionTable.h"
#include "cli/TimedCommand.h"
#include "core/base/Errors.h"
#include "core/run/TimedChance.h"
#include "core/run/TimedReport.h"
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
    // Any outcome but Run ends the call, and the parser's text becomes the only message.
    if (cli::ParseByTable(table, table, args, error) != cli::TParsed::Run) {
        result.Messages.push_back(error);
        return false;
    }
    run.Tolerance = options.Tolerance.value_or(DefaultToleranceSeconds);
    run.Preset = options.Pair.Preset;
    run.Analysis = options.Pair.Analysis;
    // This must follow the copy of Analysis, which would otherwise bring back the separator the
    // options hold.
    run.Analysis.DecimalSeparator = ".";
    run.KeepAlignments = true; // as varnik-cli timed --report-dir
    return true;
}

// The tidy table read as varnik-cli reads a tidy CSV file, its problems located by row.
sources::TImportResult ImportTable(const TTimedInput& input,
                                   const sources::TImportSelectors& selectors,
                                   std::vector<long long>& rows) {
    // Table must be set here; Import calls this function only when it is. The text stays alive
    // until the end because the problems' line numbers are turned into rows with its FirstLines.
    const TTableText text = WriteTableText(*input.Table);
    sources::TSourceRead read =
        sources::ReadTidyTable(input.TableName, text.Text, ',', selectors.Observers);
    sources::TImportResult imported;
    imported.Study.Codes = std::move(read.Codes);
    imported.Study.Sessions = std::move(read.Sessions);
    imported.Problems = std::move(read.Problems);
    // One entry is added per problem, in the same order, so that Import can match the two lists by
    // index. A problem without a line gets -1, as one in the header does.
    for (const sources::TImportProblem& problem : imported.Problems)
        rows.push_back(problem.Line > 0 ? RowOfLine(text, problem.Line) : -1);
    return imported;
}

// Both kinds of input meet here: the import's problems become located problems, each with its text
// repeated as a message. The study is returned even when there are errors, so the caller has to
// ask HasErrors before using it.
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
        // rows stays empty for sources read from files, and Row then keeps its initial value.
        if (i < rows.size())
            result.Problems.back().Row = rows[i];
        result.Messages.push_back(result.Problems.back().Text);
        // Problems of other severities are listed but not counted, so two errors and one warning
        // end in "Nothing aligned: 2 errors."
        errors += problem.Severity == TSeverity::Error ? 1 : 0;
    }
    if (imported.HasErrors())
        result.Messages.push_back("Nothing aligned: " + std::to_string(errors) +
                                  (errors == 1 ? " error." : " errors."));
    return imported;
}

// The timed study's report as varnik-cli timed --report-dir makes it, through the core's one
// entry point for a timed report: the run, the scan, the interval over sessions and the
// permutation null; with a 0/0 kappa the report still, and the command's two messages.
void ReportTimedStudy(const TTimedStudy& study, const TTimedRunOptions& run,
                      const cli::TTimedCliOptions& options, const std::vector<std::string>& sources,
                      TCallResult& result) {
    TTimedReportOptions asked;
    asked.Run = run;
    asked.Scan = options.Scan;
    asked.TimeUnit = options.Pair.TimeUnit;
    asked.Bootstrap = options.Pair.Bootstrap;
    asked.Null.Replicates = options.Pair.NullReplicates;
    // The permutation null takes the bootstrap's seed, so one seed option settles both.
    asked.Null.Seed = options.Pair.Bootstrap.Seed;
    TNotesLines notes(result.Notes);
    const TTimedStudyReport ran = RunTimedReport(study, asked, notes);
    // Success is set only once the run has returned; if it throws, the handlers in RunTimedCall
    // choose the status instead.
    result.Status = 0;
    if (ran.KappaUndefined()) {
        // An undefined kappa gives status 1 but does not return, so the caller finds a report
        // beside the failing status.
        result.Status = 1;
        result.Messages.push_back(WithFinalPeriod(FloatError::Invalid().what()));
        result.Messages.push_back("Kappa 0/0: " + std::string(KappaUndefinedWhy) + ".");
    }
    result.ReportJson =
        report::ReportJson(report::ReportOf(report::TimedReportOf(study, ran, run, sources)))
            .dump();
}

} // namespace

TCallResult RunTimedCall(const TTimedInput& input, const std::vector<std::string>& options) {
    TCallResult result;
    cli::TTimedCliOptions read;
    TTimedRunOptions run;
    if (!ReadOptions(options, read, run, result))
        return result;
    // This applies to a table only: no observer named is accepted, and so are two, while a single
    // one is refused with "not 1" at the end of the message.
    if (input.Table && !read.Selectors.Observers.empty() && read.Selectors.Observers.size() != 2) {
        result.Messages.push_back("name two observers with --observer, not " +
                                  std::to_string(read.Selectors.Observers.size()));
        return result;
    }
    const sources::TImportResult imported = Import(input, read.Selectors, result);
    // The messages are already in result, and Status keeps its initial value because nothing was
    // run.
    if (imported.HasErrors())
        return result;
    try {
        ReportTimedStudy(imported.Study, run, read,
                         input.Table ? std::vector<std::string>{input.TableName} : input.Sources,
                         result);
    } catch (const FileError& error) {
        // A file error is told apart from the library's other errors by its status, 2 against 1.
        // Exceptions of other types pass through to the caller.
        result.Status = 2;
        result.Messages.push_back(WithFinalPeriod(error.what()));
    } catch (const VarnikError& error) {
        result.Status = 1;
        result.Messages.push_back(WithFinalPeriod(error.what()));
    }
    return result;
}

} // namespace varnik::python
