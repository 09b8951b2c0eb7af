#pragma once
// Timed observations of a team: per session, each of k >= 2 observers' events. A pair of the
// team is a two-observer study taken out of it, so that every pairwise figure is the figure of
// that pair's own study.

#include "core/state/TimedEvents.h"

#include <cstddef>
#include <string>
#include <vector>

namespace varnik {

// One session seen by the team: Events[o] are observer o's, in order of onset.
struct TTimedTeamSession {
    std::string Name;
    std::vector<std::string> ObserverNames; // as the source names them in this session
    std::vector<std::vector<TTimedEvent>> Events;
    std::string Recording; // as TTimedSession's
    // Where a pair's session is named after its two observers (BORIS observations' ids, the
    // stems of ELAN files): observer o's part of the name and what follows it when o is the
    // pair's first, so that the pair's session is named "PART1+PART2SUFFIX1" as the source
    // read for that pair alone names it. Empty: every pair's session is named Name.
    std::vector<std::string> NameParts;
    std::vector<std::string> NameSuffixes;
};

struct TTimedTeamStudy {
    std::vector<std::string> Codes;     // every code an observer used or the source declares
    std::vector<std::string> Observers; // the team, in the source's order
    std::vector<TTimedTeamSession> Sessions;
};

// The study of observers first and second of the team (the order as given): every session,
// in the team study's order, with those two observers' events, named as the source read for
// that pair alone names it.
TTimedStudy PairStudyOf(const TTimedTeamStudy& team, std::size_t first, std::size_t second);

} // namespace varnik
