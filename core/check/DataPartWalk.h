#pragma once
// One walk over a file's data part with the check pass's rules: sessions of segments of
// events, read with the token reader, each event's token looked up among the declared codes.
// What a problem means is the consumer's: the check pass before a run stops at the first
// (FileCheck.h), the problem check lists them all (DataPartProblems.h).

#include "core/input/CodeLookup.h"
#include "core/input/TokenReader.h"
#include "core/state/AnalysisState.h"

#include <string_view>

namespace varnik {

struct TDataEvent {
    std::string_view Token; // readable until the next event is read
    int Code = 0;           // the token's row among the declared codes; 0: no code
    int Number = 0;         // the words read in the segment so far, this one included
    // Read after the file's end, where no word stands; known only while the state records
    // token places (otherwise always false).
    bool PastEnd = false;
    // The event that takes its segment over the system's limit of events.
    bool FirstBeyondLimit() const { return Number == MaxEvents + 1; }
};

class TDataPartConsumer {
public:
    virtual ~TDataPartConsumer() = default;
    virtual void SessionStarts() {}
    virtual void SegmentStarts() {}
    // Returns whether the walk goes on.
    virtual bool Event(const TDataEvent& event) = 0;
    // Told while the reader's flags still say how the segment or session ended; also when the
    // consumer stopped the walk inside it.
    virtual void SegmentEnds() {}
    virtual void SessionEnds() {}
};

// Reads FileLines[f] from the start of its data part, session by session (SegmentNumber
// counts the segments of each), until the file is exhausted at the end of a session or the
// consumer stops the walk. A template over the consumer's own class, so a final one's
// calls, once a token, are direct and inlined.
//
// Every loop tests at its end: a session has at least one segment, a segment at least one
// event. After the file's end the reader returns empty tokens and sets no flag, so a last
// session without its "/" ends only when the consumer stops at them.
template <typename TConsumer>
void WalkDataPart(TAnalysisState& state, int f, const TCodeLookup& codes, TConsumer& consumer) {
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
