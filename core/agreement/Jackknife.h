#pragma once
// The jackknife standard error of the alignment kappa over the units the interval draws
// (Quenouille 1956; Tukey 1958; Efron and Tibshirani 1993, ch. 11): each unit left out in
// turn, the kappa refitted over the rest as the kappa line fits it, and
// SE = sqrt((n - 1) / n * sum over i of (kappa_(i) - mean)^2). No random numbers.

#include "core/agreement/Bootstrap.h"

#include <cstddef>
#include <optional>
#include <string>

namespace varnik {

struct TKappaStandardError {
    std::optional<double> Value; // nothing: see Reason
    std::string Reason;
    std::optional<double> Kappa; // the fit over every unit, when defined
    std::size_t Units = 0;       // n, the units left out in turn
};

inline constexpr const char* LeaveOneOutUndefined = "a leave-one-out kappa is 0/0";

// k is the run's code count. Throws RangeError for k outside the units' codes. n fits, each
// over the total margins less one unit's.
TKappaStandardError JackknifeKappa(const TBootstrapUnits& units, int k);

} // namespace varnik
