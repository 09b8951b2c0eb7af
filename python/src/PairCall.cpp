/*
 * Runs a pair as the command line would and gathers the outcome in a TCallResult. Options are
 * parsed first, then RunPairReport writes the Notes and gives status and messages; only a rejected
 * pair is read a second time, to list its problems. A text handed in replaces its file in both
 * readings.
 */
#include "python/src/PairCall.h"

#include "cli/CliOptions.h"
#include "cli/CommandTable.h"
#include "cli/OptionTable.h"
#include "core/base/Errors.h"
#include "core/check/ProblemCheck.h"
#include "core/input/EventFile.h"
#include "core/run/PairReport.h"
#include "python/src/ProblemValues.h"
#include "report/ReportJson.h"

namespace varnik::python {
namespace {

TLineList LinesOf(const std::string& name, const std::optional<std::string>& text) {
    return text ? TLineList::FromText(*text) : LoadEventLines(name);
}

TLineLoader LoaderOf(const std::optional<std::string>& text) {
    if (!text)
        return nullptr;
    // Holds a reference to the caller's text, so the input must outlive the loader; RunPairCall's
    // input does.
    return [&text] { return TLineList::FromText(*text); };
}

// Every problem of a refused pair; the first error's line is what varnik-cli adds after the
// refusal's message.
void AddPairProblems(const TPairInput& input, TCallResult& result) {
    std::vector<TNamedLines> files;
    try {
        files.push_back({input.Name1, LinesOf(input.Name1, input.Text1)});
        files.push_back({input.Name2, LinesOf(input.Name2, input.Text2)});
    } catch (const FileError&) {
        // If only the second file fails to load, the first is still checked alone.
        if (files.empty())
            return; // the run's own message already says the first file cannot be read
    }
    const TProblemReport report = CheckEventFiles(std::move(files));
    for (const TProblem& problem : report.Problems)
        result.Problems.push_back(ProblemValue(problem));
    if (const TProblem* first = report.FirstError())
        result.Messages.push_back(ProblemValue(*first).Text);
}

int StatusOf(TPairStatus status) {
    switch (status) {
    case TPairStatus::KappaWritten:
        return 0;
    case TPairStatus::Rejected:
        return 1;
    case TPairStatus::Unreadable:
        break;
    }
    // Reached for Unreadable, and the fallback for a value the switch does not name.
    return 2;
}

} // namespace

TCallResult RunPairCall(const TPairInput& input, const std::vector<std::string>& options) {
    TCallResult result;
    // varnik-cli's own option table for a pair, so names, defaults and messages are its own.
    cli::TCliOptions parsed;
    CLI::App table;
    cli::PrepareTable(table);
    // The table is given pointers into parsed, which is declared before it and so outlives it.
    cli::AddGroups(table, cli::FindCommand("")->Groups,
                   {&parsed, &parsed.ReportDir, nullptr, nullptr});
    std::string usageError;
    if (cli::ParseByTable(table, table, options, usageError) != cli::TParsed::Run) {
        result.Messages.push_back(usageError);
        // Status still has its default of 2, the one for bad input.
        return result;
    }
    TPairReportOptions pair = cli::PairReportOptionsOf(parsed);
    pair.Analysis.DecimalSeparator = ".";
    pair.KeepColumns = true; // as varnik-cli --report-dir
    pair.LoadFile1 = LoaderOf(input.Text1);
    pair.LoadFile2 = LoaderOf(input.Text2);
    // Writes straight into result.Notes, line by line during the run.
    TNotesLines notes(result.Notes);
    const TPairReport report = RunPairReport(input.Name1, input.Name2, pair, notes);
    result.Status = StatusOf(report.Status);
    // This assignment replaces the list, so it must come before AddPairProblems, which appends the
    // first error's line to it.
    result.Messages = report.Messages;
    if (report.Status == TPairStatus::Rejected)
        AddPairProblems(input, result);
    if (report.HasReport())
        result.ReportJson = report::ReportJson(report::ReportOf(report)).dump();
    return result;
}

} // namespace varnik::python
