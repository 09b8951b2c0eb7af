#pragma once
// One pair of a timed study, run as varnik-cli timed would run its sources and selectors,
// turned into its row of the table (and, on request, its report folder).

#include "batch/StudyRunOptions.h"
#include "core/study/StudyPlan.h"
#include "core/study/StudyRow.h"

#include <string>

namespace varnik::batch {

// pair: a timed manifest's pair (pair.Timed set). The tolerance is the row's, else the
// batch's --tolerance, else the default. A source that cannot be imported (missing, malformed,
// a selector that matches nothing) gives an unreadable row with the import's first error; a
// study that cannot be aligned a rejected one; a 0/0 kappa an undefined one, its matrix
// pooled. reportFolder as for a classic pair.
TStudyRow RunTimedStudyPair(const TStudyPair& pair, const TStudyRunOptions& options,
                            const std::string& reportFolder);

} // namespace varnik::batch
