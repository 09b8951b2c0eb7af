#include "cli/BatchCommand.h"

#include "cli/BatchOptions.h"
#include "cli/BatchProgress.h"
#include "cli/StudyPairJob.h"
#include "core/base/CodeSort.h"
#include "core/base/Errors.h"
#include "core/io/RtfWriter.h"
#include "core/study/OrderedRunner.h"
#include "core/study/PairScreen.h"
#include "core/study/PooledAgreement.h"
#include "core/study/StudyPlan.h"
#include "report/StudyPage.h"
#include "report/StudyTable.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

namespace fs = std::filesystem;

namespace varnik::cli {
namespace {

constexpr int ExitAllOk = 0;
constexpr int ExitSomeNotOk = 1;
constexpr int ExitUsage = 2;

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

// The table is written last; a folder that is not there is told before the pairs run.
bool OutFolderExists(const std::string& out, std::ostream& err) {
    const fs::path folder = fs::path(out).parent_path();
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error))
        return true;
    err << "Cannot create file \"" << out << "\". No such file or directory.\n";
    return false;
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
          writer_(WantsJson(options) ? MakeJsonTableWriter(table) : MakeCsvTableWriter(table)) {}

    // Runs every pair; returns whether every one was ok.
    bool RunPairs(std::ostream& err) {
        const std::size_t count = plan_.Pairs.size();
        TBatchProgress progress(err, count, IsTerminalStderr(err));
        writer_->Begin(plan_.Columns);
        rows_.reserve(count);
        bool allOk = true;
        const std::function<TStudyRow(std::size_t)> work = [this](std::size_t i) {
            const TStudyPair& pair = plan_.Pairs[i];
            const std::string folder = options_.ReportDir.empty()
                                           ? std::string()
                                           : (fs::path(options_.ReportDir) / pair.Id).string();
            return RunStudyPair(pair, options_, folder);
        };
        const std::function<void(std::size_t, TStudyRow &&)> deliver = [&](std::size_t,
                                                                           TStudyRow&& row) {
            writer_->Row(row);
            allOk = allOk && IsPooled(row.Status); // a 0/0 kappa is a finding, not a failure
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
        pooled_ =
            PooledStudyRow(rows_, StudyShape(), options_.Pair.Bootstrap, UserCollationLocale());
        ScreenPairs(rows_, pooled_, options_.Pair.Bootstrap, UserCollationLocale());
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
        facts.Unit = BootstrapUnitName(options_.Pair.BootstrapUnit);
        return StudyPageHtml(rows_, pooled_, facts);
    }

private:
    TStudyShape StudyShape() const { return {plan_.Columns.size(), IdColumn(plan_)}; }

    const TBatchOptions& options_;
    const TStudyPlan& plan_;
    std::unique_ptr<TStudyTableWriter> writer_;
    std::vector<TStudyRow> rows_;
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
    if (!options.ReportDir.empty() && !MakeFolder(options.ReportDir, err))
        return ExitUsage;
    if (!options.Out.empty() && !OutFolderExists(options.Out, err))
        return ExitUsage;
    // A table for a file is kept until it is whole, then replaces the file in one step.
    std::ostringstream kept;
    std::ostream& table = options.Out.empty() ? out : kept;
    TStudyRun run(options, *plan, table);
    bool allOk = false;
    try {
        allOk = run.RunPairs(err);
    } catch (const FileError& error) {
        // A report folder that cannot be written: the rest would fail alike.
        err << WithFinalPeriod(error.what()) << '\n';
        return ExitUsage;
    }
    run.Finish();
    if (!options.Out.empty() && !WriteFile(options.Out, kept.str(), err))
        return ExitUsage;
    if (!options.ReportDir.empty() &&
        !WriteFile((fs::path(options.ReportDir) / "index.html").string(), run.StudyPage(), err))
        return ExitUsage;
    return allOk ? ExitAllOk : ExitSomeNotOk;
}

} // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string usageError;
    const std::optional<TBatchOptions> options = ParseBatchOptions(args, usageError);
    if (!options) {
        err << "varnik-cli batch: " << usageError << "\nTry 'varnik-cli batch --help'.\n";
        return ExitUsage;
    }
    if (options->Help) {
        out << BatchUsageText;
        return ExitAllOk;
    }
    const int status = RunStudy(*options, out, err);
    out.flush();
    return status;
}

} // namespace varnik::cli
