/*
 * Carries two event files through loading, matching and checking to a finished alignment run,
 * every step working on the same TAnalysisState. RunAcceptedPair expects a state that OpenFilePair
 * has accepted.
 */
#include "core/run/Road.h"

#include "core/align/Abbreviations.h"
#include "core/align/Weights.h"
#include "core/check/CodeMatch.h"
#include "core/check/FileCheck.h"
#include "core/input/EventFile.h"

namespace varnik {

TStepOutcome OpenFilePair(TAnalysisState& state, const TLineLoader& load1,
                          const TLineLoader& load2) {
    if (TStepOutcome opened = OpenEventFile(state, 1, load1()); !opened)
        return opened;
    if (TStepOutcome opened = OpenEventFile(state, 2, load2()); !opened)
        return opened;
    if (TStepOutcome matched = MatchCodeLists(state); !matched)
        return matched;
    // The weights are set only after the check passes, so a rejected pair does not get them from
    // here.
    TStepOutcome checked = CheckBothFiles(state);
    if (checked)
        ApplyWeightPreset(state.DistanceWeights, state.CodeCount,
                          TWeightPreset::InsertDelete2Substitute1);
    return checked;
}

TStepOutcome OpenFilePair(TAnalysisState& state, TLineList file1, TLineList file2) {
    // Each loader moves its list out, so it gives the text only once; OpenFilePair calls each at
    // most once.
    return OpenFilePair(
        state, [&file1] { return std::move(file1); }, [&file2] { return std::move(file2); });
}

void RunAcceptedPair(TAnalysisState& state, TWeightPreset preset, const TAnalysisOptions& options,
                     TNotesSink& notes, TRunResult* results, TRunProgress* progress) {
    // Replaces the preset OpenFilePair left, and must come before RunAlignment reads the weights.
    ApplyWeightPreset(state.DistanceWeights, state.CodeCount, preset);
    CaptureAbbreviations(state);
    RunAlignment(state, state.DistanceWeights, options, notes, progress, results);
}

} // namespace varnik
