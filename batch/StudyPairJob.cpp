/*
 * Runs one classic pair and turns its result into a row of the study's table. RunStudyPair starts
 * the row, hands the two files to RunPairReport and copies the figures over, then marks a 0/0
 * kappa and last writes the report folder. That order matters because the steps share the row's
 * Status and Message: TakeInterval fills only an empty message, MarkUndefined replaces it, and
 * WritePairFolder appends to it. The functions outside the unnamed namespace also serve timed
 * pairs and team rows.
 */
#include "batch/StudyPairJob.h"

#include "core/agreement/KappaInterval.h"
#include "core/base/Errors.h"
#include "core/base/MatrixRows.h"
#include "core/run/PairReport.h"
#include "report/ReportFolder.h"

namespace varnik::batch {
namespace {

// A batch keeps no Notes: the table and the report folders say what a pair found.
class TNoNotes : public TNotesSink {
public:
    void AppendLine(std::string_view) override {}
    void MarkNotesChanged() override {}
};

// Changes a copy, so the batch options shared by the pairs' threads stay as they are. The columns
// are kept only when a report folder will be written.
TPairReportOptions PairOptions(const TStudyRunOptions& options, bool writesReport) {
    TPairReportOptions pair = options.Pair;
    pair.Summarise = true; // the table's figures come from the summary
    pair.KeepColumns = writesReport;
    pair.Bootstrap.KeepReplicates = true; // for the study's screen
    pair.Null.KeepReplicates = true;      // for the pooled null
    return pair;
}

TStudyStatus StatusOf(TPairStatus status) {
    switch (status) {
    case TPairStatus::KappaWritten:
        return TStudyStatus::Ok;
    case TPairStatus::Unreadable:
        return TStudyStatus::Unreadable;
    case TPairStatus::Rejected:
        break;
    }
    // Rejected breaks out of the switch to here, so the function returns a status on every path.
    return TStudyStatus::Rejected;
}

// The figures of a run that reached its kappa (defined or 0/0).
void TakeFigures(const TPairReport& pair, TStudyRow& row) {
    row.Sessions = pair.Files[0].Sessions;
    row.Segments = pair.Files[0].Segments;
    row.Events1 = pair.Files[0].Events;
    row.Events2 = pair.Files[1].Events;
    TakeSummaryFigures(pair.Summary, row);
    TakeContextFigures(KappaContextOf(MatrixRows(RunAgreementCounts(pair.Run), pair.Run.CodeCount),
                                      pair.Summary.Se),
                       row);
    if (pair.Interval)
        TakeInterval(*pair.Interval, pair.Unit, row);
    // The figures need a defined null, while the replicate margins below are taken whenever there
    // is a null at all.
    if (pair.Null && pair.Null->Defined) {
        row.NullMean = pair.Null->Mean;
        row.NullP = pair.Null->PValue;
        row.NullPForm = pair.Null->PValueForm;
        row.KappaRescaled = pair.Null->Rescaled;
    }
    if (pair.Null)
        row.NullMargins = NullFigures(pair.Null->Margins, pair.Run.CodeCount);
    // Codes[0] is the nil code.
    row.Codes.assign(pair.Codes.begin() + (pair.Codes.empty() ? 0 : 1), pair.Codes.end());
    row.Counts = NonzeroCells(RunAgreementCounts(pair.Run), pair.Run.CodeCount);
}

} // namespace

// Replaces whatever message the row had, the interval's included. It must therefore run after
// TakeInterval and before WritePairFolder, which adds to the message.
void MarkUndefined(const std::string& reason, TStudyRow& row) {
    row.Status = TStudyStatus::Undefined;
    row.Message = std::string("Kappa 0/0: ") + KappaUndefinedWhy + " (" + reason +
                  "); the pair's matrix is pooled.";
}

void WritePairFolder(const TStudyPair& pair, const std::function<void()>& write, TStudyRow& row) {
    std::string problem;
    if (!pair.FolderProblem.empty()) {
        problem = "No report folder: " + WithFinalPeriod(pair.FolderProblem);
    } else {
        // Only a FileError becomes a row status; anything else that write throws goes on to the
        // caller.
        try {
            write();
            row.ReportWritten = true;
            return;
        } catch (const FileError& error) {
            problem = WithFinalPeriod(error.what());
        }
    }
    // This overrides an Ok or Undefined status, but the figures already in the row stay.
    row.Status = TStudyStatus::Unwritable;
    row.Message = row.Message.empty() ? problem : row.Message + " " + problem;
}

void TakeInterval(const TKappaInterval& interval, TBootstrapUnit unit, TStudyRow& row) {
    if (interval.Defined) {
        row.CiLow = interval.Low;
        row.CiHigh = interval.High;
        row.CiMethod = IntervalMethodName(interval.Method);
        row.Replicates = KeepTails(interval.Sorted, interval.Level);
    }
    // An earlier message, such as the run's own first one, wins over the interval's.
    if (row.Message.empty())
        row.Message = IntervalMessage(interval, unit);
}

// With caveats A and B, a defined interval gives "Interval: A. B.", and one missing for reason R
// gives "No interval: R. A. B."; a defined interval without caveats gives an empty string.
std::string IntervalMessage(const TKappaInterval& interval, TBootstrapUnit unit) {
    std::string message = interval.Defined ? "" : "No interval: " + interval.Reason + ".";
    for (const std::string& caveat : IntervalCaveats(interval, unit)) {
        message += message.empty() ? "Interval: " : " ";
        message += caveat + ".";
    }
    return message;
}

std::vector<float> NullFigures(const std::vector<TObservedMargins>& replicates, int k) {
    std::vector<float> figures;
    // Each replicate takes k + 1 row margins, k + 1 column margins and one off-diagonal figure, so
    // k = 3 gives 4 + 4 + 1 = 9 floats. Rows and Columns must each hold at least k + 1 entries, as
    // the copies below do not check.
    figures.reserve(replicates.size() * static_cast<std::size_t>(2 * k + 3));
    for (const TObservedMargins& margins : replicates) {
        figures.insert(figures.end(), margins.Rows.begin(), margins.Rows.begin() + k + 1);
        figures.insert(figures.end(), margins.Columns.begin(), margins.Columns.begin() + k + 1);
        figures.push_back(static_cast<float>(margins.OffDiagonal));
    }
    return figures;
}

TStudyRow RunStudyPair(const TStudyPair& pair, const TStudyRunOptions& options,
                       const std::string& reportFolder) {
    TStudyRow row;
    row.Id = pair.Id;
    row.Values = pair.Values;
    // An unpaired entry ends here, before any file is read, with the plan's text as its message.
    if (!pair.Unpaired.empty()) {
        row.Status = TStudyStatus::Unpaired;
        row.Message = pair.Unpaired;
        return row;
    }
    TNoNotes notes;
    const TPairReport report =
        RunPairReport(pair.File1, pair.File2, PairOptions(options, !reportFolder.empty()), notes);
    row.Status = StatusOf(report.Status);
    if (!report.Messages.empty())
        row.Message = report.Messages.front();
    // Without a report the row carries only its id, values, status and message.
    if (!report.HasReport())
        return row;
    TakeFigures(report, row);
    if (!report.Summary.Kappa) {
        MarkUndefined(report.Summary.UndefinedReason, row);
    }
    if (!reportFolder.empty())
        WritePairFolder(
            pair, [&] { report::ReplaceReportFolder(report, reportFolder); }, row);
    return row;
}

} // namespace varnik::batch
