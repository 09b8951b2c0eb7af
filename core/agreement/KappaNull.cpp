#include "core/agreement/KappaNull.h"

#include "core/agreement/Bootstrap.h"

#include <algorithm>

namespace varnik {

void SummariseNull(std::vector<double> kappas, const std::optional<double>& observed,
                   TKappaNull& null) {
    if (kappas.empty()) {
        null.Defined = false;
        null.Reason = NullEveryReplicateUndefined;
        return;
    }
    std::sort(kappas.begin(), kappas.end());
    double sum = 0.0;
    for (const double kappa : kappas)
        sum += kappa;
    null.Defined = true;
    null.Mean = sum / static_cast<double>(kappas.size());
    null.Percentile95 = SortedPercentile(kappas, 0.95);
    if (!observed)
        return;
    // Ties count against the observed kappa, and the observed pairing counts as one of the
    // permutations: the p-value is never 0 and never below what B replicates can show.
    const auto first = std::lower_bound(kappas.begin(), kappas.end(), *observed);
    null.AtOrAbove = static_cast<int>(kappas.end() - first);
    null.PValue = (1.0 + null.AtOrAbove) / (1.0 + static_cast<double>(kappas.size()));
    if (null.Mean != 1.0)
        null.Rescaled = (*observed - null.Mean) / (1.0 - null.Mean);
}

void AddReplicate(const TObservedMargins& margins, const TKappaFit& fit,
                  const TNullOptions& options, TKappaNull& null) {
    if (options.KeepReplicates)
        null.Margins.push_back(margins);
    if (fit.Defined())
        null.Kappas.push_back(fit.Kappa());
    else
        ++null.Undefined;
}

} // namespace varnik
