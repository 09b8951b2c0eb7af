/*
 * Opens a file pair and, only if it is accepted, runs the analysis on the same state with a sink
 * that counts the Notes output.
 */
#include "bench/WholeJob.h"

#include "core/base/NotesSink.h"
#include "core/run/Road.h"

namespace varnik::bench {

TJobOutcome RunWholeJob(TLineList first, TLineList second, int preset) {
    TAnalysisState state;
    TJobOutcome outcome;
    TStepOutcome opened = OpenFilePair(state, std::move(first), std::move(second));
    outcome.Accepted = opened.Accepted();
    outcome.Messages = std::move(opened.Messages);
    if (!outcome.Accepted)
        return outcome;
    TNotesCounter notes;
    // `preset` must be a number WeightPresetFromNumber knows, since its result is dereferenced
    // directly.
    RunAcceptedPair(state, *WeightPresetFromNumber(preset), TAnalysisOptions{}, notes);
    outcome.NotesLines = notes.LineCount;
    outcome.NotesBytes = notes.ByteCount;
    return outcome;
}

} // namespace varnik::bench
