#pragma once
// A screen for pairs that agree less than the rest of the study: a pair is marked when its
// interval at the Bonferroni-adjusted level 1 - (1 - C)/m (m the ok pairs with an interval)
// lies wholly below the pooled interval of the other pairs (the pair itself left out). A
// screen, not a test: it points at pairs to look at, it does not show that they differ.

#include "core/agreement/Bootstrap.h"
#include "core/study/StudyRow.h"

#include <locale>
#include <vector>

namespace varnik {

// Above this many ok pairs, the pooled interval of the others is drawn only for a pair
// whose adjusted interval ends below the pooled interval of all pairs: each one costs a
// bootstrap over every other pair.
inline constexpr std::size_t ScreenEveryPairUpTo = 100;

// Sets ScreenLow, ScreenHigh, OthersLow, OthersHigh and MarkedBelow of the rows, and frees
// their Replicates. pooled: the study's pooled row (its interval); bootstrap as for it. The
// pairs' bootstraps run on `threads` threads; the figures are the same for any number.
void ScreenPairs(std::vector<TStudyRow>& rows, const TStudyRow& pooled,
                 const TBootstrapOptions& bootstrap, const std::locale& collation, int threads = 1);

} // namespace varnik
