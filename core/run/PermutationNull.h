#pragma once
// The permutation null of a pair's alignment kappa: every segment of observer 1 is aligned
// again with observer 2's segment from another, randomly chosen session (from another
// segment where the pair has one session), the tallies of all of them fitted as the kappa
// line fits them, and so for every replicate. Observer 2's sequences keep their codes,
// lengths and order of events; only which segment they belong to is broken, so the null
// shows how much agreement the alignment finds between unrelated sequences of the same
// observers.

#include "core/agreement/KappaNull.h"
#include "core/state/AnalysisOptions.h"
#include "core/state/AnalysisState.h"

#include <cstddef>
#include <optional>

namespace varnik {

// Segment pairs a null aligns at most. A pair whose replicates would align more draws each
// replicate's segments from one pool of this many random pairings instead.
inline constexpr std::size_t NullAlignmentBudget = 32768;

// The null of the pair whose check pass kept its segments in state.Kept, aligned with
// state.DistanceWeights under tieRule (the run's). observed: the run's kappa, if defined.
// Uses the state's D and P matrices as scratch.
TKappaNull PermutationNull(TAnalysisState& state, TTieRule tieRule,
                           const std::optional<double>& observed, const TNullOptions& options,
                           std::size_t budget = NullAlignmentBudget);

} // namespace varnik
