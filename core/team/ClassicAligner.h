#pragma once
// The team null's aligner for event files: observer i's segment a against observer j's
// segment b (segments counted over the whole file, as a run's units are), aligned as the run
// aligns a segment pair, with the run's weights and tie rule. The files' events are read,
// and kept, at the first call only: a study whose null is not drawn never reads them again.

#include "core/agreement/RunParameters.h"
#include "core/team/TeamStudy.h"

#include <string>
#include <vector>

namespace varnik {

// paths: every observer's event file, accepted as one structure; parameters and k: the
// pairs' run's. Throws VarnikError (and FileError) where a file no longer opens as it did.
TTeamAligner ClassicTeamAligner(std::vector<std::string> paths, const TRunParameters& parameters,
                                int k);

} // namespace varnik
