/*
 * Imports one timed pair's sources, runs the timed analysis on them and turns the result into a
 * table row. RunTimedStudyPair returns early with a status and message when the import fails, the
 * run throws or the pair has too many codes. Otherwise it takes the figures, the interval and the
 * null, marks a 0/0 kappa and writes the report folder last. The interval, undefined and folder
 * steps are the ones classic pairs use, so both kinds of row follow the same message rules.
 */
#include "batch/TimedPairJob.h"

#include "batch/StudyPairJob.h"
#include "core/agreement/KappaNull.h"
#include "core/base/Errors.h"
#include "core/base/MatrixRows.h"
#include "core/run/TimedReport.h"
#include "import/ImportSources.h"
#include "report/ReportFolder.h"
#include "report/TimedReport.h"

#include <numeric>

namespace varnik::batch {
namespace {

// The tolerance is the pair's own, else the batch's, else the default. Alignments are kept only
// when a report folder will show them.
TTimedRunOptions RunOptionsOf(const TTimedPairSources& pair, const TStudyRunOptions& options,
                              bool writesReport) {
    TTimedRunOptions run;
    run.Tolerance = pair.Tolerance.value_or(options.Tolerance.value_or(DefaultToleranceSeconds));
    run.Preset = options.Pair.Preset;
    run.Analysis = options.Pair.Analysis;
    run.KeepAlignments = writesReport;
    return run;
}

// The figures of a run that reached its kappa (defined or 0/0).
void TakeFigures(const TTimedRunResult& run, TStudyRow& row) {
    row.Sessions = static_cast<std::int64_t>(run.Sessions.size());
    // The 64-bit start value makes the whole sum 64-bit. Sessions with 12 and 8 events give 20,
    // and no sessions give 0.
    row.Events1 = std::accumulate(
        run.Sessions.begin(), run.Sessions.end(), std::int64_t{0},
        [](std::int64_t sum, const TTimedSessionResult& s) { return sum + s.Events1; });
    row.Events2 = std::accumulate(
        run.Sessions.begin(), run.Sessions.end(), std::int64_t{0},
        [](std::int64_t sum, const TTimedSessionResult& s) { return sum + s.Events2; });
    TakeSummaryFigures(run.Summary, row);
    TakeContextFigures(KappaContextOf(MatrixRows(run.Counts, run.CodeCount), run.Summary.Se), row);
    row.ToleranceSeconds = run.Tolerance;
    row.PairedEvents = run.Onsets.PairedEvents;
    row.ProportionPaired = run.Onsets.ProportionPaired;
    // Codes[0] is the nil code.
    row.Codes.assign(run.Codes.begin() + (run.Codes.empty() ? 0 : 1), run.Codes.end());
    row.Counts = NonzeroCells(run.Counts, run.CodeCount);
}

void TakeNull(const TKappaNull& null, const TTimedRunResult& run, TStudyRow& row) {
    row.NullMean = null.Mean;
    row.NullP = null.PValue;
    row.NullPForm = null.PValueForm;
    row.KappaRescaled = null.Rescaled;
    // CodeCount sets the layout of the margins, 2k + 3 floats for each replicate, and must be the
    // count the null was drawn with.
    row.NullMargins = NullFigures(null.Margins, run.CodeCount);
}

} // namespace

TStudyRow RunTimedStudyPair(const TStudyPair& pair, const TStudyRunOptions& options,
                            const std::string& reportFolder) {
    TStudyRow row;
    row.Id = pair.Id;
    row.Values = pair.Values;
    // Timed must be set, as it is dereferenced unchecked.
    const TTimedPairSources& sources = *pair.Timed;
    const sources::TImportResult imported =
        sources::ImportSources(sources.Sources, sources.Selectors);
    if (imported.HasErrors()) {
        row.Status = TStudyStatus::Unreadable;
        // Warnings may stand before the first error in the list, so the loop skips them to find
        // the message.
        for (const sources::TImportProblem& problem : imported.Problems) {
            if (problem.Severity == TSeverity::Error) {
                row.Message = sources::ImportProblemLine(problem);
                break;
            }
        }
        return row;
    }
    // A warning is the first line varnik-cli timed writes on standard error.
    if (!imported.Problems.empty())
        row.Message = sources::ImportProblemLine(imported.Problems.front());
    TTimedReportOptions asked;
    asked.Run = RunOptionsOf(sources, options, !reportFolder.empty());
    asked.Bootstrap = options.Pair.Bootstrap;
    asked.TimeUnit = options.TimeUnit;
    asked.Bootstrap.KeepReplicates = true; // for the study's screen
    // Only the replicate count and the seed come from the batch's null options; the other fields
    // keep their defaults, apart from KeepReplicates below.
    asked.Null.Replicates = options.Pair.Null.Replicates;
    asked.Null.Seed = options.Pair.Null.Seed;
    asked.Null.KeepReplicates = true; // for the study's pooled null
    TNotesCounter notes;
    // Declared outside the try because the steps after it read the result.
    TTimedStudyReport result;
    try {
        result = RunTimedReport(imported.Study, asked, notes);
    } catch (const VarnikError& error) {
        row.Status = TStudyStatus::Rejected;
        row.Message = WithFinalPeriod(error.what());
        return row;
    }
    // Checked before any figures are taken, so a rejected row carries none. A pair with exactly
    // MaxCodes codes still passes.
    if (result.Run.CodeCount > MaxCodes) {
        // A study's rows and its pooled figures hold an event file's codes.
        row.Status = TStudyStatus::Rejected;
        row.Message = "The pair uses " + std::to_string(result.Run.CodeCount) +
                      " codes, more than a study pools (" + std::to_string(MaxCodes) +
                      "); varnik-cli timed runs it alone.";
        return row;
    }
    TakeFigures(result.Run, row);
    // If an import warning already fills the message, the interval's text is left out.
    if (result.Interval)
        TakeInterval(*result.Interval, TBootstrapUnit::Session, row);
    if (result.Null)
        TakeNull(*result.Null, result.Run, row);
    // Runs after the interval step because it replaces the message, be it a warning or the
    // interval's.
    if (result.KappaUndefined())
        MarkUndefined(result.Run.Summary.UndefinedReason, row);
    if (!reportFolder.empty())
        WritePairFolder(
            pair,
            [&] {
                // The lambda refers to local variables, which is sound because WritePairFolder
                // calls it before returning.
                report::ReplaceReportFolder(
                    report::TimedReportOf(imported.Study, result, asked.Run, sources.Sources),
                    reportFolder);
            },
            row);
    return row;
}

} // namespace varnik::batch
