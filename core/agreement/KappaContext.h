#pragma once
// What explains the kappa beside it: how high it could be with these code frequencies (its
// maximum given the observers' margins), how many events the alignment paired, and how often
// the paired events agree. docs/report-format.md defines each figure and cites its source.

#include "core/agreement/AgreementRun.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace varnik {

struct TKappaContext {
    // D_max: the largest diagonal (nil excluded) of a matrix with the observed margins and
    // the nil-nil cell at 0, min(sum over k >= 1 of min(r_k, c_k), paired columns).
    std::int64_t MaximumAgreements = 0;
    // 1 - (N - D_max) / SE with the fit's SE (the fit reads the margins only, so the matrix
    // of D_max has the same SE); nothing when SE is 0.
    std::optional<double> MaximumKappa;
    std::int64_t Events = 0;        // both observers' events: the non-nil margins summed
    std::int64_t PairedColumns = 0; // columns where neither code is nil
    // 2 x paired columns / events; nothing when there are no events.
    std::optional<double> ProportionPaired;
    // Agreements / paired columns; nothing when no column is paired.
    std::optional<double> PairedAgreement;
};

// counts: the agreement matrix [observer 1's code][observer 2's code], nil row and column
// first, square; expected: the fit's expected disagreements SE.
TKappaContext KappaContextOf(const std::vector<std::vector<std::int32_t>>& counts, double expected);
TKappaContext KappaContextOf(const TAgreementRun& run);

} // namespace varnik
