#pragma once
// The run over two accepted files: both are read in lock-step, segment by segment, every
// pair is aligned and tallied, and the run ends with the agreement matrix (on request) and
// the kappa line.

#include "AnalysisOptions.h"
#include "AnalysisState.h"
#include "NotesSink.h"
#include "RunResult.h"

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

// Reads file f's next segment into Sequences[f] and SequenceLength[f]. The 101st event
// stops with RangeError.
void ReadSegment(TAnalysisState& state, int f);

} // namespace varnik
