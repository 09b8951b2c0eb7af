#include "cli/BatchCommand.h"

#include "cli/BatchOptions.h"
#include "cli/BatchProgress.h"
#include "cli/CliApp.h"
#include "cli/ExitStatus.h"
#include "cli/OptionTable.h"
#include "cli/StudyPairJob.h"
#include "cli/TimedPairJob.h"
#include "core/base/CodeSort.h"
#include "core/base/Errors.h"
#include "core/io/AtomicFile.h"
#include "core/io/InputsSpared.h"
#include "core/study/OrderedRunner.h"
#include "core/study/PairScreen.h"
#include "core/study/PooledAgreement.h"
#include "core/study/StudyPlan.h"
#include "report/StudyPage.h"
#include "report/StudyTable.h"

#include "core/io/SystemFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace varnik::cli {
namespace {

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

bool MakeFolder(const std::string& dir, std::ostream& err) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error || !fs::is_directory(dir)) {
        err << "Cannot create folder \"" << dir << "\". "
            << WithFinalPeriod(error ? error.message() : "Not a directory") << '\n';
        return false;
    }
    return true;
}

// "-" is standard output, as no name at all.
std::string TablePath(const TBatchOptions& options) {
    return options.Out == "-" ? std::string() : options.Out;
}

// The files a pair reads: its two event files, or a timed pair's sources.
std::vector<std::string> FilesRead(const TStudyPair& pair) {
    if (pair.Timed)
        return pair.Timed->Sources;
    return {pair.File1, pair.File2};
}

// What makes two names one file (SameFile's test): its device and its number there.
using TFileIdentity = std::pair<dev_t, ino_t>;

std::optional<TFileIdentity> FileIdentity(const std::string& path) {
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return TFileIdentity{status.st_dev, status.st_ino};
}

// The table's file, before any pair runs: its folder exists, it can be replaced by a regular
// file, and it is not a file the study reads.
bool TableTargetUsable(const std::string& out, const TBatchOptions& options, const TStudyPlan& plan,
                       std::ostream& err) {
    const fs::path folder = fs::path(out).parent_path();
    std::error_code error;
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
    // A table not there yet is none of the files; one that is there is looked up once.
    const std::optional<TFileIdentity> table = FileIdentity(out);
    for (const TStudyPair& pair : plan.Pairs) {
        for (const std::string& file : FilesRead(pair)) {
            if (clash.empty() && table && FileIdentity(file) == table)
                clash = std::string(pair.Timed ? "It is a source" : "It is an event file") +
                        " of the pair \"" + pair.Id + "\".";
        }
    }
    if (clash.empty())
        return true;
    err << "Cannot create file \"" << out << "\". " << clash << '\n';
    return false;
}

// What the report tree will replace must not hold the study's own files: a pair folder is
// replaced whole, index.html and the temporaries are the tree's own.
bool ReportTreeSpared(const std::string& reportDir, const std::string& out,
                      const TBatchOptions& options, const TStudyPlan& plan, std::ostream& err) {
    std::error_code error;
    const fs::path folder = fs::canonical(reportDir, error);
    if (error)
        return true;
    std::set<std::string> folders;
    for (const TStudyPair& pair : plan.Pairs) {
        if (pair.FolderProblem.empty())
            folders.insert(pair.Id);
    }
    const auto replaced = [&](const std::string& entry) {
        return folders.count(entry) != 0 || entry == "index.html" || entry.rfind(".varnik", 0) == 0;
    };
    if (const std::string entry = EntryInFolder(folder, out); !entry.empty() && replaced(entry)) {
        err << "Cannot create file \"" << out << "\". The report folder \"" << reportDir
            << "\" writes there.\n";
        return false;
    }
    std::vector<std::string> read = {options.Manifest};
    for (const TStudyPair& pair : plan.Pairs) {
        for (std::string& file : FilesRead(pair))
            read.push_back(std::move(file));
    }
    for (const std::string& file : read) {
        if (const std::string entry = EntryInFolder(folder, file);
            !entry.empty() && replaced(entry)) {
            err << "Cannot create folder \"" << (fs::path(reportDir) / entry).string()
                << "\". It holds \"" << file << "\", which the study reads.\n";
            return false;
        }
    }
    return true;
}

// The report folder, made and locked for this run, its study page replaceable.
std::unique_ptr<TFolderLock> TakeReportFolder(const std::string& dir, std::ostream& err) {
    if (!MakeFolder(dir, err))
        return nullptr;
    auto lock = std::make_unique<TFolderLock>(dir);
    if (!lock->Locked()) {
        err << "Cannot use folder \"" << dir << "\". "
            << (lock->Error() != 0
                    ? WithFinalPeriod(std::generic_category().message(lock->Error()))
                    : std::string("Another varnik-cli batch is writing its reports there."))
            << '\n';
        return nullptr;
    }
    try {
        CheckFileReplaceable((fs::path(dir) / "index.html").string());
    } catch (const FileError& failure) {
        err << WithFinalPeriod(failure.what()) << '\n';
        return nullptr;
    }
    return lock;
}

std::size_t IdColumn(const TStudyPlan& plan) {
    const auto found = std::find(plan.Columns.begin(), plan.Columns.end(), "id");
    return static_cast<std::size_t>(found - plan.Columns.begin());
}

// One study's run: every pair through the threads into the table in the plan's order, then
// the pooled row and the study page. Only the pairs' rows are kept, never their runs.
class TStudyRun {
public:
    TStudyRun(const TBatchOptions& options, const TStudyPlan& plan, std::ostream& table)
        : options_(options), plan_(plan),
          writer_(WantsJson(options) ? MakeJsonTableWriter(table, plan.Timed)
                                     : MakeCsvTableWriter(table, plan.Timed)) {}

    // Runs every pair; returns whether every one was ok. tableOnStdout: the table's rows go
    // to the standard output as they come.
    bool RunPairs(std::ostream& err, bool tableOnStdout) {
        const std::size_t count = plan_.Pairs.size();
        TBatchProgress progress(err, count, ProgressWanted(err, tableOnStdout));
        writer_->Begin(plan_.Columns);
        rows_.reserve(count);
        bool allOk = true;
        // The row's table text is made on the pair's thread: the calling thread only puts it.
        const std::function<TRanPair(std::size_t)> work = [this](std::size_t i) {
            const TStudyPair& pair = plan_.Pairs[i];
            const std::string folder = options_.ReportDir.empty()
                                           ? std::string()
                                           : (fs::path(options_.ReportDir) / pair.Id).string();
            TRanPair ran;
            ran.Row = pair.Timed ? RunTimedStudyPair(pair, options_, folder)
                                 : RunStudyPair(pair, options_, folder);
            ran.Text = writer_->RowText(ran.Row);
            return ran;
        };
        const std::function<void(std::size_t, TRanPair &&)> deliver = [&](std::size_t,
                                                                          TRanPair&& ran) {
            writer_->PutRow(ran.Text);
            TStudyRow& row = ran.Row;
            allOk = allOk && IsPooled(row.Status); // a 0/0 kappa is a finding, not a failure
            if (IsPooled(row.Status))
                nulls_.Add(row);
            row.NullMargins = std::vector<float>(); // "= {}" would keep its capacity
            rows_.push_back(std::move(row));
        };
        const std::function<void(std::size_t)> finished = [&progress](std::size_t done) {
            progress.Update(done);
        };
        RunInOrder(count, options_.Jobs, work, deliver, finished);
        progress.Finish();
        return allOk;
    }

    void Finish() {
        pooled_ = PooledStudyRow(rows_, StudyShape(), options_.Pair.Bootstrap,
                                 UserCollationLocale(), nulls_);
        if (plan_.Timed)
            PoolTimedFigures(rows_, pooled_);
        ScreenPairs(rows_, pooled_, options_.Pair.Bootstrap, UserCollationLocale(), options_.Jobs);
        writer_->Row(pooled_);
        writer_->End();
    }

    std::string StudyPage() const {
        TStudyPageFacts facts;
        facts.Columns = plan_.Columns;
        facts.IdColumn = IdColumn(plan_);
        const TBootstrapOptions bootstrap = options_.Pair.Bootstrap;
        facts.Level = bootstrap.Level;
        facts.Replicates = bootstrap.Replicates;
        // A timed pair's interval always draws its sessions.
        facts.Unit = plan_.Timed ? BootstrapUnitName(TBootstrapUnit::Session)
                                 : BootstrapUnitName(options_.Pair.BootstrapUnit);
        facts.Timed = plan_.Timed;
        return StudyPageHtml(rows_, pooled_, facts);
    }

private:
    struct TRanPair {
        TStudyRow Row;
        std::string Text; // its line of the table
    };

    TStudyShape StudyShape() const { return {plan_.Columns.size(), IdColumn(plan_)}; }

    const TBatchOptions& options_;
    const TStudyPlan& plan_;
    std::unique_ptr<TStudyTableWriter> writer_;
    std::vector<TStudyRow> rows_;
    TPooledNullSums nulls_; // the pooled rows' nulls, summed as they come
    TStudyRow pooled_;
};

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
    std::unique_ptr<TFolderLock> lock;
    if (!options.ReportDir.empty()) {
        lock = TakeReportFolder(options.ReportDir, err);
        if (!lock || !ReportTreeSpared(options.ReportDir, tablePath, options, *plan, err))
            return ExitUsage;
    }
    // A table for a file is kept until it is whole, then replaces the file in one step.
    std::ostringstream kept;
    std::ostream& table = tablePath.empty() ? out : kept;
    TStudyRun run(options, *plan, table);
    const bool allOk = run.RunPairs(err, tablePath.empty());
    run.Finish();
    bool written = tablePath.empty() || WriteFile(tablePath, kept.str(), err);
    if (!options.ReportDir.empty())
        written = WriteFile((fs::path(options.ReportDir) / "index.html").string(), run.StudyPage(),
                            err) &&
                  written;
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
                auto options = std::make_shared<TBatchOptions>();
                auto files = std::make_shared<std::vector<std::string>>();
                BindBatchOptions(table, command.Groups, *options, *files);
                return [options, files](const TCommandStreams& streams) {
                    std::string error;
                    if (!CheckBatchOptions(*files, *options, error))
                        return UsageError("batch", error, streams.Err);
                    const int status = RunStudy(*options, streams.Out, streams.Err);
                    streams.Out.flush();
                    return status;
                };
            }};
}

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> line = {"batch"};
    line.insert(line.end(), args.begin(), args.end());
    return RunCli(line, out, err);
}

} // namespace varnik::cli
