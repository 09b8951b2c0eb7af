#pragma once
// Timed observations as researchers' tools record them: per session, each observer's events
// with their onsets in seconds. What the import layer produces and the timed alignment reads.

#include "core/state/SharedText.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnik {

// Where an event came from, for messages: the file and a line (1-based; 0 when the source is
// not line-based), or a JSON path or XML element in Path. Events of one JSON list share its
// path, each with its place in Item, so that no event holds a path of its own.
struct TEventOrigin {
    TSharedText File;
    int Line = 0;
    int Item = 0; // 1 + the event's index in the list Path names; 0: Path names the event
    TSharedText Path;

    std::string FullPath() const {
        return Item == 0 ? Path.Text() : Path + "[" + std::to_string(Item - 1) + "]";
    }
};

// Code, Segment and File are shared with the reader's other events of the same text.
struct TTimedEvent {
    TSharedText Code;
    double Onset = 0;             // seconds on the session's clock
    std::optional<double> Offset; // seconds, when the source gives a duration or a stop
    TSharedText Segment;          // the source's segment name, empty when it has none
    TEventOrigin Origin;
};

// One session seen by two observers: [0] the first observer, [1] the second; each list in
// order of onset.
struct TTimedSession {
    std::string Name;
    std::array<std::string, 2> ObserverNames;
    std::array<std::vector<TTimedEvent>, 2> Events;
    // The recording the session codes (a media file), where the source names one: sessions of
    // one recording (several pairs of observers of the same video) are no chance partners of
    // each other. Empty: a recording of the session's own.
    std::string Recording;
};

struct TTimedStudy {
    std::vector<std::string> Codes; // every code either observer used or the source declares
    std::vector<TTimedSession> Sessions;
};

} // namespace varnik
