#pragma once
// What each observer of a team coded, and what it omitted and committed against each other
// observer and against all of them, read off the pairs' agreement matrices: an observer is
// observer 1 (the rows) of some pairs and observer 2 (the columns) of others.

#include "core/team/TeamStudy.h"

#include <vector>

namespace varnik {

// Every observer's tallies, in observer order; k the code count. An observer's events are
// read from the first pair that holds it (every pair aligns all of its events).
std::vector<TObserverTallies> TallyObservers(const TTeamStudyInput& input, int k);

} // namespace varnik
