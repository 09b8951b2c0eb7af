#include "core/check/DataPartWalk.h"

#include "core/input/TokenReader.h"

namespace varnik {

// Every loop tests at its end: a session has at least one segment, a segment at least one
// event. After the file's end the reader returns empty tokens and sets no flag, so a last
// session without its "/" ends only when the consumer stops at them.
void WalkDataPart(TAnalysisState& state, int f, const TCodeLookup& codes,
                  TDataPartConsumer& consumer) {
    ResetReader(state, f, true);
    bool reading = true;
    do {
        state.SegmentNumber = 0;
        consumer.SessionStarts();
        do {
            consumer.SegmentStarts();
            TDataEvent event;
            do {
                if (state.RecordTokenPlaces)
                    state.TokenPlace[f] = {};
                event.Token = ReadTokenView(state, f);
                event.Code = codes.Find(event.Token);
                ++event.Number;
                event.PastEnd = state.RecordTokenPlaces && !state.TokenPlace[f].Known();
                reading = consumer.Event(event);
            } while (reading && !state.SessionEnded[f] && !state.SegmentEnded[f]);
            consumer.SegmentEnds();
            state.SegmentEnded[f] = false;
            ++state.SegmentNumber;
        } while (reading && !state.SessionEnded[f]);
        consumer.SessionEnds();
        state.SessionEnded[f] = false;
    } while (reading && !state.FileExhausted[f]);
}

} // namespace varnik
