/*
 * Runs the program's own command, the analysis of two event files, and holds the entry point
 * RunCli that every command passes through. RunCli hands the arguments to RunCommandLine and
 * afterwards tests whether standard output took everything. For a pair, the closure made by
 * BindPair sorts out version, team and pair runs; Analyse then runs the pair, prints its messages,
 * and saves the Notes and the report folder. Failures to save raise the exit status to ExitUsage,
 * whatever the analysis gave.
 */
#include "cli/CliApp.h"

#include "cli/CheckCommand.h"
#include "cli/CliOptions.h"
#include "cli/NotesOutput.h"
#include "cli/OptionTable.h"
#include "cli/TeamRoad.h"
#include "core/base/Errors.h"
#include "core/base/Version.h"
#include "core/input/EventFile.h"
#include "core/run/PairReport.h"
#include "report/ReportFolder.h"

#include <cerrno>
#include <istream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace varnik::cli {
namespace {

std::string VersionText() {
    return std::string("varnik-cli ") + ProgramVersion + "\n";
}

// Unreadable leaves the switch and shares the final return, which also covers a value outside the
// enumerators.
ExitStatus ExitStatusOf(TPairStatus status) {
    switch (status) {
    case TPairStatus::KappaWritten:
        return ExitSuccess;
    case TPairStatus::Rejected:
        return ExitRefused;
    case TPairStatus::Unreadable:
        break;
    }
    return ExitUsage;
}

// Turns a FileError into a message and false, so that the caller can still return a status; other
// exceptions pass through.
bool SaveReport(const TPairReport& pair, const std::string& folder, std::ostream& err) {
    try {
        report::WriteReportFolder(pair, folder);
        return true;
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return false;
    }
}

// "-" is standard input.
TLineLoader LoaderOf(const std::string& path, std::istream& in) {
    // A named file gets no loader of its own; only "-" needs one.
    if (path != "-")
        return nullptr;
    // The path is copied but the stream is held by reference, so in must outlive the loader.
    return [path, &in] { return ReadEventLines(in, path); };
}

// Adds to the shared options what only a single-pair run decides: whether to build a report, and
// which file comes from standard input.
TPairReportOptions PairOptions(const TCliOptions& options, std::istream& in) {
    TPairReportOptions pair = PairReportOptionsOf(options);
    // Without a report the pair runs as it always did: no results kept, no bootstrap.
    pair.Summarise = !options.ReportDir.empty();
    pair.KeepColumns = pair.Summarise;
    pair.LoadFile1 = LoaderOf(options.File1, in);
    pair.LoadFile2 = LoaderOf(options.File2, in);
    return pair;
}

// After a refusal's message: where the first problem behind it is.
void PointAtFirstProblem(const TCliOptions& options, std::ostream& err) {
    if (options.File1 == "-" || options.File2 == "-")
        return; // standard input has been read and is gone
    // This opens both files again by name, which is why a run that used "-" has to leave before
    // it.
    const std::string line = FirstProblemLine(options.File1, options.File2);
    if (!line.empty())
        err << line << '\n';
}

// The order matters: the run writes its Notes first, its messages follow on err, then the pointer
// to the first problem, and last come the files to save. The returned status begins as the run's
// own and can only change to ExitUsage.
int Analyse(const TCliOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    TCommandNotes notes(out, options.NotesFile);
    const TPairReport pair =
        RunPairReport(options.File1, options.File2, PairOptions(options, in), notes);
    if (!pair.Messages.empty())
        out.flush(); // the Notes written before a stop come first
    for (const std::string& message : pair.Messages)
        err << message << '\n';
    if (pair.Status == TPairStatus::Rejected) // refused, or the run stopped
        PointAtFirstProblem(options, err);
    // A pair that never ran has nothing to save, so this leaves before the Notes are finished and
    // before a report folder is written.
    if (!pair.Ran)
        return ExitStatusOf(pair.Status);
    int status = ExitStatusOf(pair.Status);
    // Also after a stop: the Notes then hold what the run wrote before it.
    if (!notes.Finish(err))
        status = ExitUsage;
    // The tests run left to right, so the folder is written only when one was asked for and the
    // run has a report. After a kappa was written, a failed save turns status 0 into 2.
    if (!options.ReportDir.empty() && pair.HasReport() && !SaveReport(pair, options.ReportDir, err))
        status = ExitUsage;
    return status;
}

// The two event files, one of which may be standard input; the reason in error otherwise.
bool TakeFiles(const std::vector<std::string>& files, TCliOptions& options, std::string& error) {
    // Sets File1 and File2 only when both tests pass; on false options is unchanged.
    if (files.size() != 2) {
        error = "expected two event files, got " + std::to_string(files.size());
        return false;
    }
    // One stream cannot serve both: the first read would use it up and leave nothing for the
    // second.
    if (files[0] == "-" && files[1] == "-") {
        error = "only one of the two files can be standard input ('-')";
        return false;
    }
    options.File1 = files[0];
    options.File2 = files[1];
    return true;
}

// The table is given raw pointers and references into these three shared objects. The returned
// closure holds shared pointers to them, so it must be kept until parsing and the run are over.
TCommandRun BindPair(CLI::App& table, const TCommand& command) {
    auto options = std::make_shared<TCliOptions>();
    auto files = std::make_shared<std::vector<std::string>>();
    auto reference = std::make_shared<std::string>();
    AddGroups(table, command.Groups, {options.get(), &options->ReportDir, nullptr});
    AddGroups(table, {TOptionGroup::Reference}, {.Reference = reference.get()});
    AddFlag(table, "--version", options->Version, "show the version");
    table.add_option("files", *files);
    return [options, files, reference](const TCommandStreams& streams) {
        if (options->Version) {
            streams.Out << VersionText();
            // The cast gives this return the same type as the others; a lambda with a deduced
            // return type needs them all to agree.
            return int(ExitSuccess);
        }
        options->Analysis.DecimalSeparator = streams.DecimalSeparator;
        // Three or more files go to the team study, which is the only user of the reference. Past
        // this point a reference is therefore bad usage, and TakeFiles refuses 0 or 1 file.
        if (files->size() >= 3)
            return AnalyseTeam(*options, *files, *reference, streams.Out, streams.Err);
        if (!reference->empty())
            return UsageError("", "--reference needs three or more event files", streams.Err);
        std::string error;
        if (!TakeFiles(*files, *options, error))
            return UsageError("", error, streams.Err);
        return Analyse(*options, streams.In, streams.Out, streams.Err);
    };
}

// Standard output that could not be written (a full disk, a closed pipe) fails the run.
int CheckOutput(int status, std::ostream& out, std::ostream& err) {
    out.flush();
    if (out)
        return status;
    // Once more, to learn the reason: what could not be written is still waiting.
    out.clear();
    // Cleared so that a value left by an earlier call is not reported as the reason. If the flush
    // sets none, EIO stands in for it.
    errno = 0;
    out.flush();
    const int error = errno != 0 ? errno : EIO;
    err << "Cannot write standard output: " << std::generic_category().message(error) << '\n';
    return ExitUsage;
}

} // namespace

// The empty name marks this row as the root table, not a subcommand, and makes its help list the
// other commands.
TCommand PairCommand() {
    return {"",
            "varnik-cli [options] FILE1 FILE2",
            "Aligns the event sequences of two observers' files and reports the alignment kappa;\n"
            "check lists every problem of the files with its line and column; batch runs every\n"
            "pair of a study into one table (see varnik-cli batch --help); import writes BORIS,\n"
            "ELAN and tidy-table sources as pairs of event files (see varnik-cli import --help);\n"
            "timed aligns timed events whole, pairing only events within a tolerance in seconds\n"
            "(see varnik-cli timed --help).\n"
            "One of the two files may be '-', standard input. Three or more files of one\n"
            "structure make a team study: every pair, the team kappa, each observer left out\n"
            "(see docs/team.md).\n",
            "\n"
            "Exit status: 0 kappa written, 1 files rejected or the run stopped on an error,\n"
            "2 bad usage or a file that cannot be read or written.\n",
            {TOptionGroup::Analysis, TOptionGroup::SegmentMatrices, TOptionGroup::Chance,
             TOptionGroup::BootstrapUnit, TOptionGroup::Notes, TOptionGroup::ReportDir},
            BindPair};
}

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const std::string& decimalSeparator) {
    int status = ExitUsage;
    try {
        // Only running out of memory is caught here. That path returns at once, without the test
        // of standard output.
        status = RunCommandLine(args, {in, out, err, decimalSeparator});
    } catch (const std::bad_alloc&) {
        err << NotEnoughMemoryText << '\n';
        return ExitUsage;
    }
    return CheckOutput(status, out, err);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& decimalSeparator) {
    // Lives until the inner call returns, which covers the reference that a "-" loader keeps to
    // it.
    std::istringstream nothing;
    return RunCli(args, nothing, out, err, decimalSeparator);
}

} // namespace varnik::cli
