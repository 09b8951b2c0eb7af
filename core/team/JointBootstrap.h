#pragma once
// One bootstrap over the units shared by every pair of a team: replicate r draws the units
// as BootstrapKappa draws them for one pair with the same seed and unit count (the same
// generator, the same index stream), weights each pair's units by how often they were drawn
// and hands every pair's summed margins to the caller, who fits the team figures of that
// replicate from them. So the pairs' replicates are the ones of their own intervals.

#include "core/agreement/Agreement.h"
#include "core/agreement/Bootstrap.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace varnik {

// Called once a replicate with every pair's margins, in pair order.
using TReplicateVisit = std::function<void(const std::vector<TObservedMargins>& pairs)>;

// pairs: every pair's units, the same count in each; k: the code count. Returns the
// replicates drawn (fewer than asked when cancelled). Throws RangeError as BootstrapKappa.
int DrawJointReplicates(const std::vector<TBootstrapUnits>& pairs, int k,
                        const TBootstrapOptions& options, const TReplicateVisit& visit);

// The jackknife's fits over the same units: calls visit once per unit u, in unit order, with
// every pair's margins over all the units but u. Throws RangeError as DrawJointReplicates.
void VisitUnitsLeftOut(const std::vector<TBootstrapUnits>& pairs, int k,
                       const TReplicateVisit& visit);

} // namespace varnik
