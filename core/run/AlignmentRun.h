#pragma once
// The run over two accepted files: both are read in lock-step, segment by segment, every
// pair is aligned and tallied, and the run ends with the agreement matrix (on request) and
// the kappa line.

#include "core/agreement/RunResult.h"
#include "core/base/NotesSink.h"
#include "core/input/CodeLookup.h"
#include "core/state/AnalysisOptions.h"
#include "core/state/AnalysisState.h"

namespace varnik {

// Told now and then how far a long run has come, so a window can show progress.
class TRunProgress {
public:
    virtual ~TRunProgress() = default;
    // fraction of file 1's data part read, 0..1
    virtual void ReportProgress(double fraction) = 0;
};

// Restarts both readers in their data parts, zeroes the tallies and aligns every pair of
// corresponding segments with weights. Only file 1's flags steer the loops: the run relies
// on the check pass and checks nothing again. With results, every pair's figures and the
// kappa fit are kept there too (what was found before a stop stays in it).
void RunAlignment(TAnalysisState& state, const TWeightMatrix& weights,
                  const TAnalysisOptions& options, TNotesSink& notes,
                  TRunProgress* progress = nullptr, TRunResult* results = nullptr);

// Whether a run would take its segments from what the check pass kept
// (Kept) rather than read both files again: the check pass accepted the pair, and
// neither file nor code table has changed since. Either way the run gives the same lines,
// results and reader state.
bool RunUsesKeptSegments(const TAnalysisState& state);

// Reads file f's next segment into Sequences[f] and SequenceLength[f]. The 101st event
// stops with RangeError.
void ReadSegment(TAnalysisState& state, int f);
// The same with the code table's lookup made once for many segments.
void ReadSegment(TAnalysisState& state, int f, const TCodeLookup& codes);

} // namespace varnik
