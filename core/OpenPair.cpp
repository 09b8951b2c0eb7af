/*
 * Takes two loaded files through opening, code list comparison and default weights, stopping at
 * the first step that fails. File 1 has by then already replaced its lines in the state.
 */
#include "OpenPair.h"

#include "EventFile.h"
#include "FileCheck.h"
#include "Weights.h"

namespace varnik {

bool OpenFilePair(TAnalysisState& state, TLineList file1, TLineList file2, TMessageSink& messages) {
    if (!OpenEventFile(state, 1, std::move(file1))) {
        messages.ShowError("1st file is not an Event sequential data file");
        return false;
    }
    if (!OpenEventFile(state, 2, std::move(file2))) {
        messages.ShowError("2nd file is not an Event sequential data file");
        return false;
    }
    if (!AcceptCodeLists(state, messages))
        return false;
    // Comes last because the preset needs the CodeCount that AcceptCodeLists fills in.
    ApplyWeightPreset(state.DistanceWeights, state.CodeCount, 0);
    return true;
}

} // namespace varnik
