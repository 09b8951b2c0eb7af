/*
 * Cuts the two observers' events of one session into segments that pair up one to one, and reports
 * whatever stops that. ParseSegmentBy turns the option's text into a TSegmentBy, and CutSession
 * picks the cutting function by its kind. The size limit is checked last, and just when the cut
 * itself added no problem. Cuts hold pointers into the session's event lists, so the session must
 * outlive them and its lists must not change meanwhile.
 */
#include "import/SessionSegments.h"

#include "core/base/DecimalText.h"

#include "import/SourceRead.h"
#include "import/TimeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace varnik::sources {
namespace {

using TCuts = std::vector<TSegmentCut>;

TImportProblem ErrorAt(const TTimedEvent& event, std::string message) {
    return {event.Origin.File, event.Origin.Line, event.Origin.FullPath(), TSeverity::Error,
            std::move(message)};
}

std::string SessionText(const TTimedSession& session) {
    return "session " + InQuotes(session.Name);
}

// A whole session is told which cuts exist; a session already being cut is told to cut finer.
const char* HowToCut(const TSegmentBy& by) {
    return by.Kind == TSegmentBy::TKind::Whole
               ? "; cut it with --segment-by code:NAME, column or seconds:S"
               : "; cut it finer";
}

// Every event with the boundary code opens a new segment.
std::vector<std::vector<const TTimedEvent*>> ByCode(const std::vector<TTimedEvent>& events,
                                                    const std::string& code) {
    std::vector<std::vector<const TTimedEvent*>> segments;
    for (const TTimedEvent& event : events) {
        // The first event opens a segment whatever its code, so a leading boundary leaves no empty
        // segment before it. With boundary X, the codes a, X, b, X give [a], [X, b] and [X]: the
        // boundary event belongs to the segment it opens.
        if (segments.empty() || (event.Code == code && !segments.back().empty()))
            segments.emplace_back();
        segments.back().push_back(&event);
    }
    return segments;
}

TCuts CutByCode(const TTimedSession& session, const TSegmentBy& by,
                std::vector<TImportProblem>& problems) {
    const auto first = ByCode(session.Events[0], by.Code);
    const auto second = ByCode(session.Events[1], by.Code);
    if (first.size() != second.size()) {
        problems.push_back(
            ErrorAt(session.Events[0].front(),
                    SessionText(session) + ": the code " + InQuotes(by.Code) + " cuts observer " +
                        InQuotes(session.ObserverNames[0]) + "'s events into " +
                        std::to_string(first.size()) + " segments and observer " +
                        InQuotes(session.ObserverNames[1]) + "'s into " +
                        std::to_string(second.size()) + "; both need the same number"));
        return {};
    }
    // Segments are paired by position alone, the first with the first and so on; their times are
    // not compared.
    TCuts cuts(first.size());
    for (std::size_t s = 0; s < first.size(); ++s)
        cuts[s].Events = {first[s], second[s]};
    return cuts;
}

using TTeamEvents = std::vector<const std::vector<TTimedEvent>*>;

// Segments named in the table, in the order of their first event in time (of the whole team's
// events, when given, so that every pair of it orders them alike).
TCuts CutByColumn(const TTimedSession& session, const TTeamEvents& team,
                  std::vector<TImportProblem>& problems) {
    // starts and named run in parallel, one entry per segment name, and index gives a name's
    // position in both. An entry must be added to both at once or the positions drift apart.
    std::vector<std::pair<double, std::string>> starts;
    std::map<std::string, std::size_t> index;
    std::vector<std::array<std::vector<const TTimedEvent*>, 2>> named;
    for (int o = 0; o < 2; ++o) {
        for (const TTimedEvent& event : session.Events[o]) {
            // emplace leaves a known name alone and returns its position; for a new name,
            // named.size() is the position it is about to take.
            const auto [found, added] = index.emplace(event.Segment, named.size());
            if (added) {
                named.emplace_back();
                starts.emplace_back(event.Onset, event.Segment);
            }
            auto& start = starts[found->second];
            // Observer 1 may begin a segment before observer 0 does, so the earliest onset of
            // either is kept.
            start.first = std::min(start.first, event.Onset);
            named[found->second][o].push_back(&event);
        }
    }
    for (const std::vector<TTimedEvent>* events : team) {
        for (const TTimedEvent& event : *events) {
            // The team's events can only move a start earlier. A segment name that this pair never
            // uses is passed over and adds no segment.
            if (const auto found = index.find(event.Segment); found != index.end())
                starts[found->second].first = std::min(starts[found->second].first, event.Onset);
        }
    }
    std::vector<std::size_t> order(named.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Segments with equal starts stay in the order in which their names were first met, observer
    // 0's events before observer 1's.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return starts[a].first < starts[b].first;
    });
    TCuts cuts;
    for (const std::size_t i : order) {
        for (int o = 0; o < 2; ++o) {
            // A name enters the table through an event, so when one observer's list is empty the
            // other's has a first event to locate the problem at.
            if (named[i][o].empty())
                problems.push_back(ErrorAt(
                    *named[i][1 - o].front(),
                    SessionText(session) + ": segment " + InQuotes(starts[i].second) +
                        " has no events of observer " + InQuotes(session.ObserverNames[o])));
        }
        cuts.push_back({named[i]});
    }
    return cuts;
}

// The index k of the window [k S, (k+1) S) that holds onset. An onset that is a whole
// number of windows but for the rounding of onset / S (4.3 / 0.1 gives 42.999...) opens its
// window, as it reads in the table. The index only grows with the onset, so every event
// falls in one window and a cut always takes the earliest event left.
double WindowIndex(double onset, double seconds) {
    const double windows = onset / seconds;
    const double index = std::floor(windows);
    // The tolerance grows with the quotient, as its rounding error does, and is never less than
    // that for 1. For 4.3 / 0.1 it is about 4e-14, more than the gap of about 7e-15 to 43, so the
    // index is 43; for 4.29 / 0.1 the gap is 0.1 and the index stays 42.
    const double rounding =
        4 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::abs(windows));
    return index + 1 - windows <= rounding ? index + 1 : index;
}

// Windows [k S, (k+1) S) on the session's clock; a window in which one observer has no
// event joins the next, so all observers always share every boundary. Returns the window
// each segment ends with; the events after the last one join the last segment.
std::vector<double> WindowEnds(const std::vector<const std::vector<TTimedEvent>*>& observers,
                               double seconds) {
    // With 10 s windows, onsets 1, 12, 25 of one observer and 15, 27 of another: window 0 holds
    // just the first observer's event, so it joins window 1, where both have been seen, and window
    // 2 has both again. The ends are 1 and 2, for the segments {1, 12 | 15} and {25 | 27}.
    std::vector<double> ends;
    std::vector<std::size_t> next(observers.size(), 0);
    std::vector<bool> seen(observers.size(), false);
    const auto left = [&] {
        for (std::size_t o = 0; o < observers.size(); ++o) {
            if (next[o] < observers[o]->size())
                return true;
        }
        return false;
    };
    while (left()) {
        // Going straight to the window of the earliest event left skips windows in which nobody
        // has an event.
        double earliest = std::numeric_limits<double>::infinity();
        for (std::size_t o = 0; o < observers.size(); ++o) {
            if (next[o] < observers[o]->size())
                earliest = std::min(earliest, (*observers[o])[next[o]].Onset);
        }
        const double window = WindowIndex(earliest, seconds);
        for (std::size_t o = 0; o < observers.size(); ++o) {
            // next only moves forward, so each observer's events must be in order of onset. The
            // observer with the earliest event advances here, which brings the loop to its end.
            while (next[o] < observers[o]->size() &&
                   WindowIndex((*observers[o])[next[o]].Onset, seconds) <= window) {
                ++next[o];
                seen[o] = true;
            }
        }
        // seen gathers over joined windows until every observer has an event, and is then cleared
        // for the next segment. If the events run out first, no end is added.
        if (std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) {
            ends.push_back(window);
            seen.assign(observers.size(), false);
        }
    }
    return ends;
}

// The session's two observers cut at the windows ends, the last segment taking the rest.
TCuts CutBySeconds(const TTimedSession& session, double seconds,
                   const std::vector<const std::vector<TTimedEvent>*>& team) {
    const std::vector<double> ends = WindowEnds(
        team.empty() ? std::vector{&session.Events[0], &session.Events[1]} : team, seconds);
    // When no window completes, as when one observer has no events, there is still one segment to
    // hold everything.
    TCuts cuts(std::max<std::size_t>(ends.size(), 1));
    for (int o = 0; o < 2; ++o) {
        std::size_t s = 0;
        for (const TTimedEvent& event : session.Events[o]) {
            // The same WindowIndex as in WindowEnds decides here, so an onset on a boundary lands
            // on the same side in both. The bound on s keeps events after the last end in the last
            // segment.
            while (s + 1 < cuts.size() && WindowIndex(event.Onset, seconds) > ends[s])
                ++s;
            cuts[s].Events[o].push_back(&event);
        }
    }
    return cuts;
}

// The range spans onsets only, not the ends of events. An empty cut would give infinities;
// CheckSizes asks only for cuts that have too many events.
std::string TimeRange(const TSegmentCut& cut) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const auto& events : cut.Events) {
        for (const TTimedEvent* event : events) {
            low = std::min(low, event->Onset);
            high = std::max(high, event->Onset);
        }
    }
    return SecondsText(low) + " to " + SecondsText(high) + " s";
}

void CheckSizes(const TTimedSession& session, const TSegmentBy& by, const TCuts& cuts,
                std::vector<TImportProblem>& problems) {
    for (std::size_t s = 0; s < cuts.size(); ++s) {
        for (int o = 0; o < 2; ++o) {
            const auto& events = cuts[s].Events[o];
            if (events.size() <= MaxSegmentEvents)
                continue;
            const std::string where =
                cuts.size() == 1 ? std::string() : ", segment " + std::to_string(s + 1);
            // The problem is located at the first event over the limit: index 100 is the 101st
            // event.
            problems.push_back(ErrorAt(
                *events[MaxSegmentEvents],
                SessionText(session) + where + " (" + TimeRange(cuts[s]) + "): observer " +
                    InQuotes(session.ObserverNames[o]) + " has " + std::to_string(events.size()) +
                    " events, more than the " + std::to_string(MaxSegmentEvents) +
                    " a segment can hold" + HowToCut(by)));
        }
    }
}

} // namespace

std::optional<TSegmentBy> ParseSegmentBy(std::string_view text, std::string& error) {
    TSegmentBy by;
    by.Text = std::string(text);
    if (text == "column") {
        by.Kind = TSegmentBy::TKind::Column;
        return by;
    }
    // A bare "code:" has no name to cut at, so it falls through to the error at the end.
    if (text.substr(0, 5) == "code:" && text.size() > 5) {
        by.Kind = TSegmentBy::TKind::Code;
        by.Code = std::string(text.substr(5));
        return by;
    }
    if (text.substr(0, 8) == "seconds:") {
        const std::string_view number = text.substr(8);
        double seconds = 0;
        const auto [end, failure] = ParseDecimal(number.data(), number.data() + number.size(),
                                                 seconds, std::chars_format::fixed);
        // The number must use up the whole text, so "seconds:300s" is refused rather than read as
        // 300; zero would make WindowIndex divide by zero.
        if (failure == std::errc() && end == number.data() + number.size() && seconds > 0 &&
            std::isfinite(seconds)) {
            by.Kind = TSegmentBy::TKind::Seconds;
            by.Seconds = seconds;
            return by;
        }
    }
    error = "--segment-by takes code:NAME, column or seconds:S (S a positive number of seconds), "
            "not '" +
            std::string(text) + "'";
    return std::nullopt;
}

std::vector<TSegmentCut> CutSession(const TTimedSession& session, const TSegmentBy& by,
                                    std::vector<TImportProblem>& problems,
                                    const std::vector<const std::vector<TTimedEvent>*>& team) {
    // problems may already hold entries from elsewhere, so success is judged by whether its size
    // grew during this cut.
    const std::size_t before = problems.size();
    TCuts cuts;
    switch (by.Kind) {
    case TSegmentBy::TKind::Whole: {
        TSegmentCut whole;
        for (int o = 0; o < 2; ++o) {
            for (const TTimedEvent& event : session.Events[o])
                whole.Events[o].push_back(&event);
        }
        cuts.push_back(std::move(whole));
        break;
    }
    case TSegmentBy::TKind::Code:
        cuts = CutByCode(session, by, problems);
        break;
    case TSegmentBy::TKind::Column:
        cuts = CutByColumn(session, team, problems);
        break;
    case TSegmentBy::TKind::Seconds:
        cuts = CutBySeconds(session, by.Seconds, team);
        break;
    }
    if (problems.size() == before)
        CheckSizes(session, by, cuts, problems);
    return cuts;
}

} // namespace varnik::sources
