/*
 * Carries out the batch command, from its registration with the command table to the exit status.
 * The parsed options become a study plan, the output targets are checked against that plan, the
 * pairs run, and only then are the table file and the study page written. Each helper that can
 * fail reports to the error stream itself and hands back false, null or no value, so RunStudy only
 * has to choose the exit status.
 */
#include "cli/BatchCommand.h"

#include "batch/StudyRun.h"
#include "cli/BatchOptions.h"
#include "cli/BatchProgress.h"
#include "cli/BatchTeamRow.h"
#include "cli/CliApp.h"
#include "cli/ExitStatus.h"
#include "cli/OptionTable.h"
#include "core/base/Errors.h"
#include "core/io/AtomicFile.h"
#include "core/io/InputsSpared.h"
#include "core/study/StudyPlan.h"

#include "core/io/SystemFiles.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace varnik::cli {
namespace {

// Returns no value once the reason has been written to err, so the caller adds no message of its
// own. A manifest takes precedence here, but CheckBatchOptions has already refused a command line
// that gives both sources or neither.
std::optional<TStudyPlan> LoadPlan(const TBatchOptions& options, std::ostream& err) {
    try {
        if (!options.Manifest.empty())
            return ReadManifest(options.Manifest);
        return PairDirectories(options.PairDir1, options.PairDir2);
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
    } catch (const StudyError& error) {
        err << "varnik-cli: " << error.what() << '\n';
    }
    return std::nullopt;
}

// "-" is standard output, as no name at all.
std::string TablePath(const TBatchOptions& options) {
    // The result is empty exactly when the table goes to standard output; RunStudy tests for that
    // instead of comparing with "-" again.
    return options.Out == "-" ? std::string() : options.Out;
}

// The table's file, before any pair runs: its folder exists, it can be replaced by a regular
// file, and it is not a file the study reads.
bool TableTargetUsable(const std::string& out, const TBatchOptions& options, const TStudyPlan& plan,
                       std::ostream& err) {
    const fs::path folder = fs::path(out).parent_path();
    std::error_code error;
    // A bare name such as "table.csv" has an empty parent path and means the current folder, so it
    // skips this test. The error_code overload makes an unreadable folder count as missing instead
    // of throwing.
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        err << "Cannot create file \"" << out << "\". No such file or directory.\n";
        return false;
    }
    try {
        CheckFileReplaceable(out);
    } catch (const FileError& failure) {
        err << WithFinalPeriod(failure.what()) << '\n';
        return false;
    }
    std::string clash;
    if (SameFile(out, options.Manifest))
        clash = "It is the manifest.";
    for (const TStudyPair& pair : plan.Pairs) {
        for (const std::string& file : batch::FilesRead(pair)) {
            // Only the first clash is kept: the manifest comes before any pair, and an earlier
            // pair before a later one. Once one is found, the short circuit spares the remaining
            // file comparisons.
            if (clash.empty() && SameFile(out, file))
                clash = std::string(pair.Timed ? "It is a source" : "It is an event file") +
                        " of the pair \"" + pair.Id + "\".";
        }
    }
    if (clash.empty())
        return true;
    err << "Cannot create file \"" << out << "\". " << clash << '\n';
    return false;
}

batch::TStudyRunOptions StudyRunOptionsOf(const TBatchOptions& options) {
    batch::TStudyRunOptions run;
    run.Pair = PairReportOptionsOf(options.Pair);
    run.Jobs = options.Jobs;
    run.ReportDir = options.ReportDir;
    run.Tolerance = options.Tolerance;
    run.Json = WantsJson(options);
    run.RunTeam = RunBatchTeamRow;
    return run;
}

// Turns a FileError into a message and false, so that a failed table does not stop RunStudy from
// still writing the study page.
bool WriteFile(const std::string& path, const std::string& content, std::ostream& err) {
    try {
        WriteFileAtomically(path, content);
        return true;
    } catch (const FileError& error) {
        err << WithFinalPeriod(error.what()) << '\n';
        return false;
    }
}

int RunStudy(const TBatchOptions& options, std::ostream& out, std::ostream& err) {
    const std::optional<TStudyPlan> plan = LoadPlan(options, err);
    if (!plan)
        return ExitUsage;
    // An option that could have no effect on this kind of study is refused rather than silently
    // ignored. This has to wait for the plan, since only the plan tells whether the study is
    // timed.
    if (options.Tolerance && !plan->Timed)
        return UsageError(
            "batch", "--tolerance applies to a timed manifest (with a column source) only", err);
    if (plan->Timed && options.Pair.BootstrapUnit == TBootstrapUnit::Segment)
        return UsageError("batch",
                          "--bootstrap-unit segment does not apply to a timed manifest: a timed "
                          "pair's interval draws whole sessions",
                          err);
    // Everything about the targets that can be known before the pairs run is checked first:
    // a study is never thrown away at its end for a name given at its start.
    const std::string tablePath = TablePath(options);
    if (!tablePath.empty() && !TableTargetUsable(tablePath, options, *plan, err))
        return ExitUsage;
    // Declared outside the block so that the lock lives until RunStudy returns, which covers the
    // pair runs and the writing of index.html. Moving it inside the if would drop it before the
    // first pair starts.
    std::unique_ptr<TFolderLock> lock;
    if (!options.ReportDir.empty()) {
        lock = batch::TakeReportFolder(options.ReportDir, err);
        // The order matters: the report tree is examined only once the folder's lock is held.
        if (!lock ||
            !batch::ReportTreeSpared(options.ReportDir, tablePath, options.Manifest, *plan, err))
            return ExitUsage;
    }
    // A table for a file is kept until it is whole, then replaces the file in one step.
    std::ostringstream kept;
    std::ostream& table = tablePath.empty() ? out : kept;
    const batch::TStudyRunOptions runOptions = StudyRunOptionsOf(options);
    batch::TStudyRun run(runOptions, *plan, table);
    TBatchProgress progress(err, plan->Pairs.size(), ProgressWanted(err, tablePath.empty()));
    const bool allOk = run.RunPairs([&progress](std::size_t done) { progress.Update(done); });
    progress.Finish();
    run.Finish();
    // The buffer is read only after run.Finish(), so whatever Finish adds to the table reaches the
    // file too. With standard output there is no file to write, and that counts as written.
    bool written = tablePath.empty() || WriteFile(tablePath, kept.str(), err);
    // WriteFile stands to the left of && so that the study page is attempted even when the table
    // failed; the earlier failure is still kept in the result.
    if (!options.ReportDir.empty())
        written = WriteFile((fs::path(options.ReportDir) / "index.html").string(), run.StudyPage(),
                            err) &&
                  written;
    // A failed write outranks a failed pair: if one pair was rejected and the table could not be
    // written either, the status is 2, not 1.
    if (!written)
        return ExitUsage;
    return allOk ? ExitSuccess : ExitRefused;
}

} // namespace

TCommand BatchCommand() {
    return {"batch",
            "varnik-cli batch [options] (--manifest FILE | --pair-dirs DIR1 DIR2)",
            "Runs every pair of a study and writes one table: a row per pair and a last row with\n"
            "the pooled figures of all pairs that ran. The analysis options apply to every pair.\n",
            "\n"
            "Exit status: 0 every pair ran (ok or undefined), 1 a pair was rejected, unreadable,\n"
            "unpaired or its report folder could not be written (unwritable),\n"
            "2 bad usage, a manifest that cannot be read, or a file that cannot be written.\n",
            {TOptionGroup::ReportDir, TOptionGroup::Tolerance, TOptionGroup::Analysis,
             TOptionGroup::SegmentMatrices, TOptionGroup::Chance, TOptionGroup::BootstrapUnit},
            [](CLI::App& table, const TCommand& command) -> TCommandRun {
                // The option handlers bound below keep references into these two objects and run
                // during parsing, after this function has returned. The returned command shares
                // ownership, which keeps them alive until it has run.
                auto options = std::make_shared<TBatchOptions>();
                auto files = std::make_shared<std::vector<std::string>>();
                BindBatchOptions(table, command.Groups, *options, *files);
                return [options, files](const TCommandStreams& streams) {
                    std::string error;
                    // Rules that span several options can be judged only after the whole line is
                    // parsed, so they are checked here and not in the handlers.
                    if (!CheckBatchOptions(*files, *options, error))
                        return UsageError("batch", error, streams.Err);
                    const int status = RunStudy(*options, streams.Out, streams.Err);
                    streams.Out.flush();
                    return status;
                };
            }};
}

// Puts the command's name back in front and goes through RunCli, so {"--manifest", "m.csv"} is
// parsed as {"batch", "--manifest", "m.csv"}, by the same road as a typed command line.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> line = {"batch"};
    line.insert(line.end(), args.begin(), args.end());
    return RunCli(line, out, err);
}

} // namespace varnik::cli
