#pragma once
// A batch manifest's team row (three or more event files, or a timed row naming three or more
// observers), run as the team road runs it (RunClassicTeam, RunTimedTeam) and turned into its
// row of the study's table: the team kappa, its interval and null; and its team report folder.

#include "batch/StudyRunOptions.h"
#include "core/study/StudyPlan.h"
#include "core/study/StudyRow.h"

#include <string>

namespace varnik::batch {

// pair: a team row (pair.IsTeam()). A pair of the team that is refused or unreadable makes
// the row so, with that pair's first message after the pair's names; a source that cannot be
// imported an unreadable row with the import's first error. reportFolder: where the team's
// report folder goes; empty for none.
TStudyRow RunTeamRow(const TStudyPair& pair, const TStudyRunOptions& options,
                     const std::string& reportFolder);

} // namespace varnik::batch
