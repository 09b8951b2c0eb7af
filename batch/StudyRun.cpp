/*
 * Runs a batch study from its prepared report folder to its finished table and page. RunPairs
 * computes rows on worker threads, and its deliver step writes each one's text, adds its null to
 * nulls_ and stores it in rows_. Finish then builds the pooled row from rows_ and nulls_, and
 * StudyPage renders both, so the three must be called in that order. The free functions guard the
 * report folder: one refuses a tree that would overwrite the study's own files, the other creates
 * and locks the folder.
 */
#include "batch/StudyRun.h"

#include "batch/StudyPairJob.h"
#include "batch/TeamRow.h"
#include "batch/TimedPairJob.h"
#include "core/base/CodeSort.h"
#include "core/base/Errors.h"
#include "core/io/AtomicFile.h"
#include "core/io/InputsSpared.h"
#include "core/study/OrderedRunner.h"
#include "core/study/PairScreen.h"
#include "report/StudyPage.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace varnik::batch {
namespace {

// A folder that already exists is no error to create_directories, so success is judged by the
// error code and by what is then found at the path.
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

// Without an "id" column the result equals the number of columns, one past the last valid index.
std::size_t IdColumn(const TStudyPlan& plan) {
    const auto found = std::find(plan.Columns.begin(), plan.Columns.end(), "id");
    return static_cast<std::size_t>(found - plan.Columns.begin());
}

} // namespace

// Timed is tested first because a timed team also has its files in Timed->Sources.
std::vector<std::string> FilesRead(const TStudyPair& pair) {
    if (pair.Timed)
        return pair.Timed->Sources;
    if (!pair.TeamFiles.empty())
        return pair.TeamFiles;
    return {pair.File1, pair.File2};
}

bool ReportTreeSpared(const std::string& reportDir, const std::string& out,
                      const std::string& manifest, const TStudyPlan& plan, std::ostream& err) {
    std::error_code error;
    // Any failure here counts as spared, as with a folder that does not exist yet and so holds
    // nothing to lose.
    const fs::path folder = fs::canonical(reportDir, error);
    if (error)
        return true;
    std::set<std::string> folders;
    for (const TStudyPair& pair : plan.Pairs) {
        // A pair with a folder problem never gets its folder written, so its id threatens no file.
        if (pair.FolderProblem.empty())
            folders.insert(pair.Id);
    }
    // The rfind from position 0 is a prefix test: ".varnik-x" matches, "a.varnik" does not.
    const auto replaced = [&](const std::string& entry) {
        return folders.count(entry) != 0 || entry == "index.html" || entry.rfind(".varnik", 0) == 0;
    };
    if (const std::string entry = EntryInFolder(folder, out); !entry.empty() && replaced(entry)) {
        err << "Cannot create file \"" << out << "\". The report folder \"" << reportDir
            << "\" writes there.\n";
        return false;
    }
    std::vector<std::string> read = {manifest};
    for (const TStudyPair& pair : plan.Pairs) {
        // FilesRead returns a new vector that lives through the loop, so moving its strings out
        // leaves the plan untouched.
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

std::unique_ptr<TFolderLock> TakeReportFolder(const std::string& dir, std::ostream& err) {
    if (!MakeFolder(dir, err))
        return nullptr;
    // The folder has to exist before it can be locked. The caller owns the returned lock; on the
    // failure paths below it is destroyed on return.
    auto lock = std::make_unique<TFolderLock>(dir);
    // An unlocked folder with error 0 means that another run holds it; a nonzero error is a system
    // failure and is reported in the system's words.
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

TStudyRun::TStudyRun(const TStudyRunOptions& options, const TStudyPlan& plan, std::ostream& table)
    : options_(options), plan_(plan),
      writer_(options.Json ? cli::MakeJsonTableWriter(table, plan.Timed)
                           : cli::MakeCsvTableWriter(table, plan.Timed)) {}

// The work lambda runs on the pairs' threads and touches only its own result, while deliver
// changes the shared table, sums and rows.
bool TStudyRun::RunPairs(const std::function<void(std::size_t)>& finished) {
    const std::size_t count = plan_.Pairs.size();
    writer_->Begin(plan_.Columns);
    rows_.reserve(count);
    bool allOk = true;
    // The row's table text is made on the pair's thread: the calling thread only puts it.
    const std::function<TRanPair(std::size_t)> work = [this](std::size_t i) {
        const TStudyPair& pair = plan_.Pairs[i];
        // An empty path tells the row functions to write no report folder.
        const std::string folder = options_.ReportDir.empty()
                                       ? std::string()
                                       : (fs::path(options_.ReportDir) / pair.Id).string();
        TRanPair ran;
        // The team test comes first because a timed team has Timed set as well and would otherwise
        // be run as a pair.
        if (pair.IsTeam())
            ran.Row = RunTeamRow(pair, options_, folder);
        else
            ran.Row = pair.Timed ? RunTimedStudyPair(pair, options_, folder)
                                 : RunStudyPair(pair, options_, folder);
        ran.Text = writer_->RowText(ran.Row);
        return ran;
    };
    const std::function<void(std::size_t, TRanPair &&)> deliver = [&](std::size_t, TRanPair&& ran) {
        writer_->PutRow(ran.Text);
        TStudyRow& row = ran.Row;
        // The null must be added before its margins are released below; after that only the sums
        // in nulls_ hold them.
        if (IsPooled(row)) // a team row is not pooled
            nulls_.Add(row);
        row.NullMargins = std::vector<float>(); // "= {}" would keep its capacity
        allOk = allOk && IsPooled(row.Status);  // a 0/0 kappa is a finding, not a failure
        rows_.push_back(std::move(row));
    };
    RunInOrder(count, options_.Jobs, work, deliver, finished);
    return allOk;
}

// The timed figures are added to the pooled row before the screen and the table use it. The pairs'
// own lines were already put by RunPairs, so only the pooled row and the table's end are left to
// write.
void TStudyRun::Finish() {
    pooled_ =
        PooledStudyRow(rows_, StudyShape(), options_.Pair.Bootstrap, UserCollationLocale(), nulls_);
    if (plan_.Timed)
        PoolTimedFigures(rows_, pooled_);
    ScreenPairs(rows_, pooled_, options_.Pair.Bootstrap, UserCollationLocale(), options_.Jobs);
    writer_->Row(pooled_);
    writer_->End();
}

std::string TStudyRun::StudyPage() const {
    cli::TStudyPageFacts facts;
    facts.Columns = plan_.Columns;
    facts.IdColumn = IdColumn(plan_);
    const TBootstrapOptions bootstrap = options_.Pair.Bootstrap;
    facts.Level = bootstrap.Level;
    facts.Replicates = bootstrap.Replicates;
    // A timed pair's interval always draws its sessions.
    facts.Unit = plan_.Timed ? BootstrapUnitName(TBootstrapUnit::Session)
                             : BootstrapUnitName(options_.Pair.Unit);
    facts.Timed = plan_.Timed;
    return cli::StudyPageHtml(rows_, pooled_, facts);
}

TStudyShape TStudyRun::StudyShape() const {
    return {plan_.Columns.size(), IdColumn(plan_)};
}

} // namespace varnik::batch
