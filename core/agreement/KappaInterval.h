#pragma once
// The interval the reports give around the alignment kappa. With few units a percentile
// bootstrap covers too rarely (0.81 to 0.87 of a nominal 95 % at 5 sessions in simulation,
// docs/inference.md), so below FewUnits units the interval is the jackknife-t over the same
// units: kappa +- t(n - 1) * SE_jackknife, with the quantile of Student's t at (1 + level) / 2
// on n - 1 degrees of freedom (Efron and Tibshirani 1993, sec. 12.4 and ch. 11), the upper
// bound at most 1. From FewUnits
// units on it is the percentile bootstrap, which covers there.

#include "core/agreement/Bootstrap.h"

#include <cstddef>
#include <string>

namespace varnik {

inline constexpr const char* WholeKappaUndefined = "the kappa is 0/0";

// The jackknife-t interval; no random numbers. Level, Seed and, for the study's screen,
// KeepReplicates are read from the options: the screen reads bootstrap replicates, so when
// they are to be kept they are drawn as the bootstrap draws them and kept in Sorted.
TKappaInterval JackknifeTInterval(const TBootstrapUnits& units, int k,
                                  const TBootstrapOptions& options);

// The jackknife-t below FewUnits units, the percentile bootstrap from there on.
TKappaInterval UnitKappaInterval(const TBootstrapUnits& units, int k,
                                 const TBootstrapOptions& options);

// "jackknife-t" or "percentile bootstrap", as report.json's ci.method says it.
const char* IntervalMethodName(TIntervalMethod method);

// The caveat beside an interval over fewer than FewUnits units: which interval it is and how
// often it covered in simulation. unitName is singular ("session", "pair").
std::string FewUnitsCaveat(std::size_t units, const std::string& unitName);

} // namespace varnik
