#pragma once
// The sample pair of examples/ run as the desktop program runs it by default: weight preset
// 0, default options. Needs VARNIK_EXAMPLES_DIR.

#include "core/run/Road.h"
#include "core/state/AnalysisState.h"
#include "tests/support/OpenFromPaths.h"

#include <gtest/gtest.h>

namespace varnik::testing_support {

// Opens the sample pair into state and runs it, its Notes lines into notes and its results
// into run. False, with nothing run, when the pair is refused.
inline bool RunSamplePair(TAnalysisState& state, TNotesLines& notes, TRunResult& run) {
    if (!OpenFilePairFromPaths(state, VARNIK_EXAMPLES_DIR "/observer1.qvf",
                               VARNIK_EXAMPLES_DIR "/observer2.qvf"))
        return false;
    RunAcceptedPair(state, TWeightPreset::InsertDelete2Substitute1, TAnalysisOptions{}, notes,
                    &run);
    return true;
}

// The sample pair's results alone; a refused pair fails the test.
inline TRunResult RunSamplePair() {
    TAnalysisState state;
    TNotesLines notes;
    TRunResult run;
    EXPECT_TRUE(RunSamplePair(state, notes, run)) << "the sample pair was refused";
    return run;
}

} // namespace varnik::testing_support
