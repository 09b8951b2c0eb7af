/*
 * Checks one or two event files and prints what is wrong with them, as text or as a JSON array.
 * BindCheck puts the options on the table and returns a closure that runs after parsing: it tests
 * the file count, then Check loads the files, checks them together and picks the writer. The
 * parsed values sit in one shared TCheckOptions, which the closure keeps alive. FirstProblemLine
 * runs the same check without a command line, for a pair run that needs one line about its
 * refusal.
 */
#include "cli/CheckCommand.h"

#include "cli/CliApp.h"
#include "cli/ExitStatus.h"
#include "cli/OptionTable.h"

#include "core/base/Errors.h"
#include "core/check/ProblemCheck.h"
#include "core/input/EventFile.h"
#include "report/ProblemText.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>

namespace varnik::cli {

namespace {

struct TCheckOptions {
    bool Json = false;
    std::vector<std::string> Files;
};

// Keeps the order of the command line. A FileError from any path leaves the loop, so the caller
// gets all the files or none.
std::vector<TNamedLines> LoadAll(const std::vector<std::string>& paths) {
    std::vector<TNamedLines> files;
    for (const std::string& path : paths)
        files.push_back({path, LoadEventLines(path)});
    return files;
}

void WriteText(const TProblemReport& report, std::ostream& out) {
    out << varnik::report::ProblemListText(report);
}

// Zero or less means there is no number: 3 stays 3, 0 becomes null.
nlohmann::ordered_json NumberOrNull(int number) {
    return number > 0 ? nlohmann::ordered_json(number) : nlohmann::ordered_json(nullptr);
}

// The ordered JSON type keeps the keys in the order they are written here, file first and segment
// last.
void WriteJson(const TProblemReport& report, std::ostream& out) {
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (const TProblem& problem : report.Problems) {
        problems.push_back({{"file", problem.File},
                            {"line", problem.Line},
                            {"column", problem.Column},
                            {"severity", SeverityName(problem.Severity)},
                            {"kind", KindName(problem.Kind)},
                            {"message", problem.Message},
                            {"session", NumberOrNull(problem.Session)},
                            {"segment", NumberOrNull(problem.Segment)}});
    }
    // Problems beyond those kept: one entry per kind, without a place.
    for (const TOmittedProblems& omitted : report.Omitted) {
        // The same eight keys as for a kept problem, so a reader of the array can treat both kinds
        // of entry alike; only severity, kind and message have values.
        problems.push_back({{"file", nullptr},
                            {"line", nullptr},
                            {"column", nullptr},
                            {"severity", SeverityName(SeverityOf(omitted.Kind))},
                            {"kind", KindName(omitted.Kind)},
                            {"message", varnik::report::OmittedProblemsLine(omitted)},
                            {"session", nullptr},
                            {"segment", nullptr}});
    }
    // Words from a file need not be UTF-8; JSON must be.
    out << problems.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

// Loading ends before anything is written, so a file that cannot be read leaves out empty and puts
// one message on err.
int Check(const TCheckOptions& options, std::ostream& out, std::ostream& err) {
    TProblemReport report;
    try {
        report = CheckEventFiles(LoadAll(options.Files));
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitUsage;
    }
    if (options.Json)
        WriteJson(report, out);
    else
        WriteText(report, out);
    return report.Errors > 0 ? ExitRefused : ExitSuccess;
}

TCommandRun BindCheck(CLI::App& table, const TCommand&) {
    auto options = std::make_shared<TCheckOptions>();
    AddValue(table, "--format", "text|json",
             "text: one problem per line, FILE:LINE:COL: error: ... (default);\n" +
                 HelpContinuation + "json: the problems as a JSON array",
             [options](const std::string& value) {
                 // The match is exact: "JSON" is refused like any other word.
                 if (value != "text" && value != "json")
                     throw CLI::ValidationError("--format takes text or json, not '" + value + "'");
                 options->Json = value == "json";
             });
    table.add_option("files", options->Files);
    return [options](const TCommandStreams& streams) {
        // The table takes any number of files; counting them here lets the message name the number
        // given, such as 0 or 3.
        const std::size_t files = options->Files.size();
        if (files == 0 || files > 2)
            return UsageError("check",
                              "check expects one or two event files, got " + std::to_string(files),
                              streams.Err);
        return Check(*options, streams.Out, streams.Err);
    };
}

} // namespace

TCommand CheckCommand() {
    return {"check",
            "varnik-cli check [--format text|json] FILE1 [FILE2]",
            "Lists every problem of an event file, or of a pair, with its file, line and column.\n",
            "\n"
            "Exit status: 0 no errors (warnings allowed), 1 errors found,\n"
            "2 bad usage or a file that cannot be read.\n",
            {},
            BindCheck};
}

// Puts the command's name back in front, as RunCli picks the command by the first argument:
// {"a.qvf"} becomes {"check", "a.qvf"}.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> line = {"check"};
    line.insert(line.end(), args.begin(), args.end());
    return RunCli(line, out, err);
}

// Loads the files one by one, not through LoadAll, so that a failure on the second still leaves
// the first to be checked. With the first unreadable the result is empty.
std::string FirstProblemLine(const std::string& file1, const std::string& file2) {
    std::vector<TNamedLines> files;
    try {
        files.push_back({file1, LoadEventLines(file1)});
        files.push_back({file2, LoadEventLines(file2)});
    } catch (const FileError&) {
        // A refusal of the first file is found in it alone.
        if (files.empty())
            return {};
    }
    const TProblemReport report = CheckEventFiles(std::move(files));
    const TProblem* first = report.FirstError();
    // Null means no error was found, and the caller then prints nothing.
    return first != nullptr ? varnik::report::ProblemLine(*first) : std::string();
}

} // namespace varnik::cli
