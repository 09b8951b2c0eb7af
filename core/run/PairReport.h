#pragma once
// One pair of event files run as varnik-cli runs it (the same messages and exit statuses),
// with what the agreement report is made of kept as values: the run's results, the
// agreement summary, the bootstrap interval, the facts of both files and the parameters.
// Nothing is written to a stream but the Notes sink the caller hands in.

#include "core/agreement/AgreementSummary.h"
#include "core/agreement/Bootstrap.h"
#include "core/agreement/KappaNull.h"
#include "core/agreement/RunParameters.h"
#include "core/agreement/RunResult.h"
#include "core/base/NotesSink.h"
#include "core/run/Road.h"
#include "core/state/AnalysisOptions.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnik {

// What a unit of the bootstrap is.
enum class TBootstrapUnit { Segment, Session };

struct TPairReportOptions {
    TWeightPreset Preset = TWeightPreset::InsertDelete2Substitute1;
    TAnalysisOptions Analysis;
    // Keep the run's results and compute the summary and the interval; off, the pair is run
    // as plainly as before there was a report (no results kept).
    bool Summarise = true;
    bool KeepColumns = false;    // keep every pair's alignment columns (for the page)
    TBootstrapOptions Bootstrap; // Replicates 0: no interval
    // Sessions by default: segments of one session share observers, subject and recording,
    // and an interval that draws them as independent units is too narrow.
    TBootstrapUnit Unit = TBootstrapUnit::Session;
    TNullOptions Null; // Replicates 0: no permutation null
    // When set, a file's lines come from here rather than from its path (varnik-cli's "-",
    // standard input).
    TLineLoader LoadFile1;
    TLineLoader LoadFile2;
};

// How the pair ended, as the single-pair command's exit status tells it.
enum class TPairStatus {
    KappaWritten, // exit 0
    Rejected,     // exit 1: files rejected, or the run stopped on an error
    Unreadable,   // exit 2: a file that cannot be read
};

struct TFileFacts {
    std::string Path; // as given
    std::string Name; // the file name without its folder
    std::uintmax_t Bytes = 0;
    std::int64_t Events = 0;
    int Sessions = 0;
    std::int64_t Segments = 0;
};

// The run's parameters are its base: file 1's codes the weights' rows.
struct TPairReport : TRunParameters {
    TPairStatus Status = TPairStatus::Rejected;
    // The messages the single-pair command writes to stderr, one per line, final period
    // added where the command adds it.
    std::vector<std::string> Messages;
    bool Ran = false; // the files were accepted and the run began

    // Filled once the run has tallied its last pair (Run.KappaFitted), also when the kappa
    // is 0/0; then Summary.Kappa is nothing and Summary.UndefinedReason tells why.
    TRunResult Run;
    TAgreementSummary Summary;
    std::optional<TKappaInterval> Interval; // nothing when the bootstrap is off
    TBootstrapUnit Unit = TBootstrapUnit::Session;
    std::optional<TKappaNull> Null; // nothing when the null is off

    std::array<TFileFacts, 2> Files;

    // There is a report to write: the run reached its kappa (defined or 0/0).
    bool HasReport() const { return Ran && Run.KappaFitted; }
};

// Opens, checks and runs the pair; the Notes lines go to notes as they are written.
TPairReport RunPairReport(const std::string& path1, const std::string& path2,
                          const TPairReportOptions& options, TNotesSink& notes);

// The steps of RunPairReport after the run, for a caller that made the run itself (the
// desktop program, whose last run is reported when the user asks for it):
// The facts of the file at path that do not come from the run (its name and size).
TFileFacts FileFactsOf(const std::string& path);
// Keeps the run's parameters in report: the codes and abbreviations of state's code index
// order, its weights, options' preset and tie rule, and the display width.
void KeepRunParameters(const TAnalysisState& state, const TPairReportOptions& options,
                       TPairReport& report);
// For a report whose run reached its kappa (HasReport): the agreement summary, the events,
// sessions and segments of both files, the interval when options ask for one, and the
// permutation null when they ask for one and nullState is given (NullStateOf the run's state).
void SummarisePairReport(const TPairReportOptions& options, TPairReport& report,
                         TAnalysisState* nullState);

// What the permutation null aligns in, taken from the state a run left: its kept segments,
// weights and code count, with scratch room of its own (so another thread may use it while
// the state goes on).
std::unique_ptr<TAnalysisState> NullStateOf(const TAnalysisState& state);

// "segment" or "session".
const char* BootstrapUnitName(TBootstrapUnit unit);

// Why a session interval is missing when there is only one session to draw.
inline constexpr const char* FewerThanTwoSessions =
    "fewer than 2 sessions; --bootstrap-unit segment gives an interval that assumes the "
    "segments independent of each other";

// What a reader must know beside an interval, one sentence each without final period: the
// independence the segment unit assumes, that fewer than 20 units give the jackknife-t and
// how often it covered in simulation, and how many replicates were left out.
std::vector<std::string> IntervalCaveats(const TKappaInterval& interval, TBootstrapUnit unit);

} // namespace varnik
