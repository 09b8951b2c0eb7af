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

// Cells (events of observer 1 times events of observer 2) a null aligns, about: the fill's
// work. A pair whose replicates would fill more draws them from one pool of pairings of
// about this many cells instead, so the null of a large pair costs no more than its
// bootstrap interval.
inline constexpr double NullCellBudget = 3.0e6;

// The null of the pair whose check pass kept its segments in state.Kept, aligned with
// state.DistanceWeights under tieRule (the run's). observed: the run's kappa, if defined.
// poolEntries: 0 sizes the pool by NullCellBudget; otherwise a pool of that many pairings
// is used whenever segments times replicates exceed it. Uses the state's D and P matrices
// as scratch.
TKappaNull PermutationNull(TAnalysisState& state, TTieRule tieRule,
                           const std::optional<double>& observed, const TNullOptions& options,
                           std::size_t poolEntries = 0);

} // namespace varnik
