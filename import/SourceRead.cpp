/*
 * Loads a source's text and gives the readers shared helpers for event order, names, codes and
 * blanks. Both SortByOnset overloads go through one template, which needs only that a session's
 * Events is a range of event lists, so a pair's sessions and a team's are ordered alike.
 */
#include "import/SourceRead.h"

#include "core/base/Errors.h"
#include "core/io/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace varnik::sources {
std::string ReadSourceText(const std::string& path) {
    std::string text = ReadWholeFile(path);
    // A text shorter than three bytes is compared as far as it goes and does not match, so an
    // empty file passes through.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return text;
}

namespace {

bool OnsetBefore(const TTimedEvent& a, const TTimedEvent& b) {
    return a.Onset < b.Onset;
}

// A stable sort by onset that moves each event once: the onsets are sorted with the events'
// places, and the events then taken in that order. A list in order, as most sources write
// it, is left as it is.
void SortEventsByOnset(std::vector<TTimedEvent>& events) {
    if (std::is_sorted(events.begin(), events.end(), OnsetBefore))
        return;
    std::vector<std::pair<double, std::size_t>> places(events.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        places[i] = {events[i].Onset, i};
    // Only the onsets are compared, so ties stay in source order: onsets 5, 1, 1 give the places
    // 1, 2, 0.
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TTimedEvent> sorted;
    sorted.reserve(events.size());
    for (const auto& place : places)
        sorted.push_back(std::move(events[place.second]));
    events = std::move(sorted);
}

template <class TSession> void SortSessionsByOnset(std::vector<TSession>& sessions) {
    for (TSession& session : sessions) {
        for (std::vector<TTimedEvent>& events : session.Events)
            SortEventsByOnset(events);
    }
}

} // namespace

void SortByOnset(std::vector<TTimedSession>& sessions) {
    SortSessionsByOnset(sessions);
}

void SortByOnset(std::vector<TTimedTeamSession>& sessions) {
    SortSessionsByOnset(sessions);
}

std::string RepeatedName(const std::vector<std::string>& names) {
    for (auto at = names.begin(); at != names.end(); ++at) {
        // The search covers only the names before this one and gives back at when none matches.
        // For A, B, B, A the result is B, whose repeat comes first.
        if (std::find(names.begin(), at, *at) != at)
            return *at;
    }
    return {};
}

void AddCode(std::vector<std::string>& codes, const std::string& code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
}

std::string_view TrimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // A text of blanks only ends here, since substr would throw for a start of npos.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string InQuotes(std::string_view text) {
    return Quoted(text);
}

} // namespace varnik::sources
