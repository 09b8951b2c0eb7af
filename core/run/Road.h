#pragma once
// The road of one analysis without dialogs, for varnik-cli, batch runs, the benchmarks and
// the fuzzers: open file 1, open file 2, match the code lists, check both data parts, apply
// a weight preset, capture the abbreviations, run. The desktop program takes the same steps
// one at a time (EventFile.h, CodeMatch.h, FileCheck.h, Weights.h, AlignmentRun.h), with its
// dialogs between them.

#include "core/base/StepOutcome.h"
#include "core/run/AlignmentRun.h"
#include "core/state/AnalysisState.h"

#include <functional>
#include <string>

namespace varnik {

using TLineLoader = std::function<TLineList()>;

// Opens both files, matches their codes and checks them; on acceptance weight preset 0 is in
// DistanceWeights. File 2 is loaded only once file 1 was accepted, as the desktop program's
// second open dialog follows only then. Throws what a loader throws (FileError) and
// RangeError for more than 25 codes.
TStepOutcome OpenFilePair(TAnalysisState& state, const TLineLoader& load1,
                          const TLineLoader& load2);

// OpenFilePair over two texts already in memory.
TStepOutcome OpenFilePair(TAnalysisState& state, TLineList file1, TLineList file2);

// The run of an accepted pair: the weight preset, the abbreviations captured from the
// code table, then RunAlignment. Throws what they throw (VarnikError).
void RunAcceptedPair(TAnalysisState& state, TWeightPreset preset, const TAnalysisOptions& options,
                     TNotesSink& notes, TRunResult* results = nullptr,
                     TRunProgress* progress = nullptr);

} // namespace varnik
