#pragma once
// The one agreement run value (core/agreement/AgreementRun.h) of either analysis: a pair of
// event files as RunPairReport left it, or a timed study as RunTimedStudy left it.

#include "core/agreement/AgreementRun.h"
#include "core/run/PairReport.h"
#include "core/run/TimedRun.h"

namespace varnik {

// A pair's run, parameters and summary (its run reached its kappa: HasReport).
TAgreementRun AgreementRunOf(const TPairReport& pair);

// A timed study's sessions, each one unit of its own, as run with options.
TAgreementRun AgreementRunOf(const TTimedRunResult& run, const TTimedRunOptions& options);

} // namespace varnik
