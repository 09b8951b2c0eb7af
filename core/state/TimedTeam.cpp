/*
 * Copies two observers' events out of each team session into a separate two-observer study.
 */
#include "core/state/TimedTeam.h"

namespace varnik {

TTimedStudy PairStudyOf(const TTimedTeamStudy& team, std::size_t first, std::size_t second) {
    TTimedStudy pair;
    // The whole team's codes, so some may be used by neither of these two.
    pair.Codes = team.Codes;
    pair.Sessions.reserve(team.Sessions.size());
    for (const TTimedTeamSession& session : team.Sessions) {
        TTimedSession& two = pair.Sessions.emplace_back();
        // Only first's suffix is used: parts "a", "b" with suffixes "x", "y" give "a+bx" for (0,
        // 1) but "b+ay" for (1, 0).
        two.Name = session.NameParts.empty()
                       ? session.Name
                       : session.NameParts.at(first) + "+" + session.NameParts.at(second) +
                             session.NameSuffixes.at(first);
        two.ObserverNames = {session.ObserverNames.at(first), session.ObserverNames.at(second)};
        two.Events = {session.Events.at(first), session.Events.at(second)};
        two.Recording = session.Recording;
    }
    return pair;
}

} // namespace varnik
