#pragma once
// State behaviours recorded as start and stop events of one code: each start is paired with
// the next stop of the same subject and code, in order of time.

#include "core/state/TimedEvents.h"

#include <functional>
#include <string>
#include <vector>

namespace varnik::sources {

// One recorded event before state pairing.
struct TRawEvent {
    TTimedEvent Event;
    TSharedText Subject;
    std::size_t CodeLength = 0; // the behaviour's own code, before modifiers were appended
    bool IsState = false;
    // For sources that say which is which (tables: START / STOP); otherwise the events
    // alternate, the first being a start.
    enum class TRole { Unknown, Start, Stop } Role = TRole::Unknown;
};

struct TStateOptions {
    bool StopsAsEvents = false; // also an event "<code>-stop" at each stop
};

// Events in order of onset, each state as one event from its start with its stop as the
// offset. report is called for a state never stopped or stopped before it started, with the
// event at fault and the message.
std::vector<TTimedEvent>
PairStates(std::vector<TRawEvent> raw, const TStateOptions& options,
           const std::function<void(const TTimedEvent&, std::string)>& report);

// The code of a state's stop taken as an event of its own.
std::string StopCode(const std::string& code);

} // namespace varnik::sources
