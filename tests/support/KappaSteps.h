#pragma once
// The kappa steps of a run's end, one call each, for the tests of the kappa alone.

#include "core/agreement/Agreement.h"
#include "core/state/AnalysisState.h"

#include <string_view>

namespace varnik::testing_support {

// ComputeKappaFit's kappa. Throws FloatError when it is undefined.
inline double ComputeKappaValue(TAnalysisState& state, int* iterations = nullptr) {
    const TKappaFit fit = ComputeKappaFit(state);
    if (iterations)
        *iterations = fit.Iterations;
    return fit.Kappa();
}

// ComputeKappaFit, then PrintKappaLine; returns the fit.
inline TKappaFit ComputeKappa(TAnalysisState& state, TNotesSink& notes,
                              std::string_view decimalSeparator) {
    const TKappaFit fit = ComputeKappaFit(state);
    PrintKappaLine(fit, notes, decimalSeparator);
    return fit;
}

} // namespace varnik::testing_support
