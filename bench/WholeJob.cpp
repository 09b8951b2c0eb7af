#include "WholeJob.h"

#include "AlignmentRun.h"
#include "MessageSink.h"
#include "NotesSink.h"
#include "OpenPair.h"
#include "Weights.h"

namespace varnik::bench {

TJobOutcome RunWholeJob(TLineList first, TLineList second, int preset) {
    TAnalysisState state;
    TMessageList messages;
    TJobOutcome outcome;
    outcome.Accepted = OpenFilePair(state, std::move(first), std::move(second), messages);
    outcome.Messages = std::move(messages.Messages);
    if (!outcome.Accepted)
        return outcome;
    ApplyWeightPreset(state.DistanceWeights, state.CodeCount, preset);
    CaptureAbbreviations(state);
    TNotesCounter notes;
    RunAlignment(state, state.DistanceWeights, TAnalysisOptions{}, notes);
    outcome.NotesLines = notes.LineCount;
    outcome.NotesBytes = notes.ByteCount;
    return outcome;
}

} // namespace varnik::bench
