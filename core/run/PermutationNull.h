#pragma once
// The permutation null of a pair's alignment kappa: observer 2's segments are arranged by a
// uniform random permutation of all the pair's segments (across sessions, the identity
// allowed), every segment of observer 1 aligned again with the segment the permutation gives
// it, the tallies of all of them fitted as the kappa line fits them, and so for every
// replicate. Observer 2's sequences keep their codes, lengths and order of events; only
// which segment they belong to is broken, so the null shows how much agreement the
// alignment finds between unrelated sequences of the same observers.

#include "core/agreement/KappaNull.h"
#include "core/state/AnalysisOptions.h"
#include "core/state/AnalysisState.h"

#include <cstddef>
#include <optional>

namespace varnik {

// Cells (events of observer 1 times events of observer 2) the null's alignments fill at
// most, about a second of fill: where the replicates asked would fill more, the draws
// stop with those drawn (the first always) and the p-value is the t-based one
// (PValueT), or none below MinBudgetReplicates.
inline constexpr double NullCellBudget = 2.0e9;

// The null of the pair whose check pass kept its segments in state.Kept, aligned with
// state.DistanceWeights under tieRule (the run's). observed: the run's kappa, if defined.
// Where n! is at most the replicates asked (n the segments), the n! - 1 arrangements other
// than the observed one are enumerated instead of drawn. Each pairing of observer 1's
// segment i with observer 2's segment j is aligned once however often it is drawn, where
// the pair has few enough segments to keep them all. Uses the state's D and P matrices as
// scratch.
TKappaNull PermutationNull(TAnalysisState& state, TTieRule tieRule,
                           const std::optional<double>& observed, const TNullOptions& options,
                           double cellBudget = NullCellBudget);

} // namespace varnik
