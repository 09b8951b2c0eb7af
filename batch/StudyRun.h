#pragma once
// One batch study's run, the same for varnik-cli batch and the window: every pair through the
// threads into the table in the plan's order, then the pooled row and the study page; and
// what the report folder must be before the pairs write there.

#include "batch/StudyRunOptions.h"
#include "core/io/SystemFiles.h"
#include "core/study/PooledAgreement.h"
#include "core/study/PooledNullSums.h"
#include "core/study/StudyPlan.h"
#include "core/study/StudyRow.h"
#include "report/StudyTable.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace varnik::batch {

// The files a pair reads: its two event files, or a timed pair's sources.
std::vector<std::string> FilesRead(const TStudyPair& pair);

// What the report tree will replace must not hold the study's own files (manifest, the pairs'
// files, out: the table's file, empty for none): a pair folder is replaced whole, index.html
// and the temporaries are the tree's own. False, with the reason on err, when it would.
bool ReportTreeSpared(const std::string& reportDir, const std::string& out,
                      const std::string& manifest, const TStudyPlan& plan, std::ostream& err);

// The report folder, made and locked for this run, its study page replaceable; nothing, with
// the reason on err, when it cannot be.
std::unique_ptr<TFolderLock> TakeReportFolder(const std::string& dir, std::ostream& err);

// Only the pairs' rows are kept, never their runs.
class TStudyRun {
public:
    // options and plan must outlive the run; the table's text goes to table as it comes.
    TStudyRun(const TStudyRunOptions& options, const TStudyPlan& plan, std::ostream& table);

    // Runs every pair; returns whether every one was ok. finished(n): n pairs have finished,
    // called on the calling thread. What work or finished throws stops the run and is
    // rethrown once the threads have stopped.
    bool RunPairs(const std::function<void(std::size_t)>& finished);

    // The pooled row and the screen, and the table's end.
    void Finish();

    // The study page, once finished.
    std::string StudyPage() const;

    // The pairs' rows in the plan's order and the pooled row, once finished.
    const std::vector<TStudyRow>& Rows() const { return rows_; }
    const TStudyRow& Pooled() const { return pooled_; }

private:
    TStudyShape StudyShape() const;

    struct TRanPair {
        TStudyRow Row;
        std::string Text; // its line of the table
    };

    const TStudyRunOptions& options_;
    const TStudyPlan& plan_;
    std::unique_ptr<cli::TStudyTableWriter> writer_;
    std::vector<TStudyRow> rows_;
    TPooledNullSums nulls_; // the pooled rows' nulls, summed as they come
    TStudyRow pooled_;
};

} // namespace varnik::batch
