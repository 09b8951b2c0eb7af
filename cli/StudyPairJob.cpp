/*
 * Runs one pair of a batch and returns its row, with the exceptions caught here turned into a
 * status and message rather than passed on. A pair already marked unpaired is refused before a
 * file is opened; otherwise the files are opened into state, the analysis fills run, and the row
 * is read from both.
 */
#include "StudyPairJob.h"

#include "Errors.h"
#include "Road.h"

namespace varnik::cli {
namespace {

class TNoNotes : public TNotesSink {
public:
    void AppendLine(std::string_view) override {}
    void MarkNotesChanged() override {}
};

TStudyRow Refused(TStudyRow row, TPairStatus status, std::string message) {
    row.Status = status;
    row.Message = std::move(message);
    return row;
}

} // namespace

// TEMPORARY until the per-pair report job lands: the bare run and its kappa.
TStudyRow RunStudyPair(const TStudyPair& pair, const TBatchOptions& options,
                       const std::string& reportFolder) {
    (void)reportFolder;
    TStudyRow row;
    row.Id = pair.Id;
    row.Values = pair.Values;
    if (!pair.Unpaired.empty())
        return Refused(std::move(row), TPairStatus::Unpaired, pair.Unpaired);
    TAnalysisState state;
    TRunResult run;
    try {
        const TStepOutcome opened = OpenFilePairFromPaths(state, pair.File1, pair.File2);
        // front() needs at least one message whenever the opening failed.
        if (!opened)
            return Refused(std::move(row), TPairStatus::Rejected, opened.Messages.front());
        TNoNotes notes;
        RunAcceptedPair(state, options.Pair.Preset, options.Pair.Analysis, notes, &run);
    } catch (const FileError& error) {
        return Refused(std::move(row), TPairStatus::Unreadable, WithFinalPeriod(error.what()));
    } catch (const VarnikError& error) {
        return Refused(std::move(row), TPairStatus::Rejected, WithFinalPeriod(error.what()));
    }
    // Reached only after a full run, so a refused row carries just the Id, Values, status and
    // message.
    row.Sessions = run.Sessions();
    row.Segments = static_cast<std::int64_t>(run.Segments.size());
    row.Kappa = run.Kappa.Kappa();
    row.KappaText = FormatKappa(*row.Kappa, ".");
    for (const TCodeRow& code : state.CodeTable)
        row.Codes.push_back(code.Code);
    row.Counts = state.AgreementCounts;
    return row;
}

} // namespace varnik::cli
