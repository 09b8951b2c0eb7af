/*
 * Chooses and builds the interval around kappa: the jackknife-t for few units, the percentile
 * bootstrap otherwise. Both fill the same TKappaInterval, whose Method tells them apart.
 */
#include "core/agreement/KappaInterval.h"

#include "core/agreement/Jackknife.h"
#include "core/agreement/StudentT.h"

#include <algorithm>

namespace varnik {

TKappaInterval JackknifeTInterval(const TBootstrapUnits& units, int k,
                                  const TBootstrapOptions& options) {
    const TKappaStandardError error = JackknifeKappa(units, k);
    TKappaInterval interval;
    interval.Method = TIntervalMethod::JackknifeT;
    interval.Level = options.Level;
    interval.Seed = options.Seed;
    interval.Units = error.Units;
    // Kappa is also empty with fewer than 2 units; the size test lets that case fall through to
    // its own reason below.
    if (error.Units >= 2 && !error.Kappa) {
        interval.Reason = WholeKappaUndefined;
        return interval;
    }
    if (!error.Value) {
        interval.Reason = error.Reason;
        return interval;
    }
    // One degree of freedom fewer than units. With 10 units, kappa 0.8 and an error of 0.1, the 95
    // % quantile is about 2.262, so the bounds are 0.574 and 1.026, the upper one cut to 1.
    const double half =
        StudentTTwoSidedQuantile(options.Level, static_cast<int>(error.Units) - 1) * *error.Value;
    interval.Low = *error.Kappa - half;
    // No kappa exceeds 1: a bound above it says nothing more than 1 does.
    interval.High = std::min(1.0, *error.Kappa + half);
    interval.Defined = true;
    // The bootstrap runs here for its sorted kappas alone; the bounds stay the jackknife's and
    // Replicates stays 0.
    if (options.KeepReplicates)
        interval.Sorted = BootstrapKappa(units, k, options).Sorted;
    return interval;
}

TKappaInterval UnitKappaInterval(const TBootstrapUnits& units, int k,
                                 const TBootstrapOptions& options) {
    // 39 units take the jackknife-t, 40 the bootstrap.
    return units.Size() < FewUnits ? JackknifeTInterval(units, k, options)
                                   : BootstrapKappa(units, k, options);
}

const char* IntervalMethodName(TIntervalMethod method) {
    return method == TIntervalMethod::JackknifeT ? "jackknife-t" : "percentile bootstrap";
}

std::string FewUnitsCaveat(std::size_t units, const std::string& unitName) {
    // unitName is passed in the singular, as the plural s is added here. The count is not tested,
    // so the caller decides when the caveat applies.
    return "only " + std::to_string(units) + " " + unitName + "s: with fewer than " +
           std::to_string(FewUnits) +
           " units the interval is the jackknife-t, which covered 0.939 to 0.954 of simulated "
           "studies of 5 to 30 units at a nominal 95 % (docs/inference.md)";
}

} // namespace varnik
