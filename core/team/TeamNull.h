#pragma once
// The team kappa's permutation null. Every replicate draws one uniform random permutation
// of the units for every observer and aligns, for every pair (i, j) and every unit u,
// observer i's unit pi_i(u) with observer j's unit pi_j(u), through the aligner the analysis
// supplies; the team kappa of those pairings is one replicate. Under the hypothesis that no
// observer's sequences depend on which unit they were coded from, every joint permutation is
// as likely as the observed one (the identity among them), so (1 + replicates at or above the
// observed team kappa) / (1 + replicates) is a valid p-value; and every pair is re-paired by
// the same permutations, so the pairs stay as dependent on each other as in the team itself.

#include "core/agreement/KappaNull.h"
#include "core/team/TeamStudy.h"

#include <optional>
#include <vector>

namespace varnik {

// The cells a team null may align, about (events of one observer's unit times the other's,
// at least 1 a pairing), per pair: as much as a pair's own null may.
double TeamNullCellBudget(std::size_t pairs);

// Why a team null was not drawn.
inline constexpr const char* TeamNullOverBudget = "the permuted units would take too long to align";

// input's pairs are checked (RunTeamStudy); observed: the team kappa, if defined; k: the
// code count. Pairings of a unit with itself are the run's own cells, not aligned again.
TKappaNull TeamPermutationNull(const TTeamStudyInput& input, int k,
                               const std::optional<double>& observed);

} // namespace varnik
