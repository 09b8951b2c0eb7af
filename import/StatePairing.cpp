/*
 * Joins the starts and stops of states into single events with an offset. The raw events are put
 * in order of onset, then passed once, with a map of the open states that tells where each start
 * lies in the result. What does not pair goes to report and the pass goes on, so one fault does
 * not hide the next.
 */
#include "import/StatePairing.h"

#include "import/SourceRead.h"
#include "import/TimeText.h"

#include <algorithm>
#include <map>

namespace varnik::sources {

std::string StopCode(const std::string& code) {
    return code + "-stop";
}

std::vector<TTimedEvent>
PairStates(std::vector<TRawEvent> raw, const TStateOptions& options,
           const std::function<void(const TTimedEvent&, std::string)>& report) {
    const auto earlier = [](const TRawEvent& a, const TRawEvent& b) {
        return a.Event.Onset < b.Event.Onset;
    };
    // The recording tools keep their events in order of time, but for a late edit.
    if (!std::is_sorted(raw.begin(), raw.end(), earlier))
        std::stable_sort(raw.begin(), raw.end(), earlier);
    std::vector<TTimedEvent> events;
    events.reserve(raw.size());
    // The open state of each subject and code: where its start went in events.
    std::map<std::pair<std::string, std::string>, std::size_t> open;
    for (TRawEvent& item : raw) {
        if (!item.IsState) {
            events.push_back(std::move(item.Event));
            continue;
        }
        const auto key = std::pair{item.Subject, item.Event.Code};
        const auto found = open.find(key);
        // An event of unknown role is a stop only while its state is open: one code at 1, 4, 6 and
        // 9 gives the states 1 to 4 and 6 to 9. An explicit role is taken as it is.
        const bool isStop = item.Role == TRawEvent::TRole::Stop ||
                            (item.Role == TRawEvent::TRole::Unknown && found != open.end());
        if (!isStop) {
            if (found != open.end()) {
                report(item.Event, "the state " + InQuotes(item.Event.Code) + " starts again at " +
                                       SecondsText(item.Event.Onset) +
                                       " s while it is still going on since " +
                                       SecondsText(events[found->second].Onset) + " s");
                // The repeated start is dropped and the first stays open: START 2, START 5, STOP 8
                // gives one state from 2 to 8 and one report.
                continue;
            }
            // The size is taken before the push, so it is the index the start is about to get.
            open.emplace(key, events.size());
            events.push_back(std::move(item.Event));
            continue;
        }
        if (found == open.end()) {
            report(item.Event, "the state " + InQuotes(item.Event.Code) + " is stopped at " +
                                   SecondsText(item.Event.Onset) + " s before it starts");
            continue;
        }
        events[found->second].Offset = item.Event.Onset;
        // Closing the state lets the same subject and code start again later.
        open.erase(found);
        if (options.StopsAsEvents) {
            item.Event.Code = StopCode(item.Event.Code);
            events.push_back(std::move(item.Event));
        }
    }
    // States still open stay in the result without a paired stop. They are reported in order of
    // subject and code, not of time.
    for (const auto& [key, index] : open) {
        report(events[index], "the state " + InQuotes(events[index].Code) + " starts at " +
                                  SecondsText(events[index].Onset) + " s and is never stopped");
    }
    return events;
}

} // namespace varnik::sources
