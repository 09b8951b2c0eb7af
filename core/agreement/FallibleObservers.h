#pragma once
// The fallible-observer benchmark: what kappa observers of known accuracy would get on this
// study. True event sequences are drawn with the study's own code frequencies and each unit's
// own length; two observers record each true event independently, with its code (probability
// a, the accuracy), another code ((1 - a) / 2) or not at all ((1 - a) / 2); the records are
// aligned with the study's weights, tie rule and tolerance and the kappa fitted as the kappa
// line fits it. The mean kappa at each accuracy of a grid gives a curve, and the observed
// kappa (and its interval's ends) is read back on it as an accuracy. After Bakeman, Quera,
// McArthur and Robinson (1997); docs/report-format.md describes the model.

#include "core/agreement/AgreementRun.h"
#include "core/align/TimedAlignment.h"
#include "core/base/CodeMatrix.h"
#include "core/state/AnalysisOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnik {

// One unit to simulate: both observers' events in it and, for a timed unit, the span its true
// onsets are spread evenly over. At accuracy a the unit has round(Events / (1 + a)) true events,
// so that each simulated observer records Events / 2 of them on average, as these did.
struct TFallibleUnit {
    std::int64_t Events = 0;
    TTicks Span = 0;
};

// The true events of a unit of events at accuracy m/20: round(events * 20 / (20 + m)).
std::int64_t TrueEvents(std::int64_t events, int twentieths);

struct TFallibleStudy {
    TCodeWeights Weights; // over codes 0..K
    TTieRule TieRule = TTieRule::SubstituteDeleteInsert;
    // Each code's events, both observers together, codes 1..K (index 0 unused).
    std::vector<std::int64_t> CodeEvents;
    std::vector<TFallibleUnit> Units;
    // A timed study's tolerance; an event file's units pair any two events (all onsets 0).
    TTicks Tolerance = 0;
};

struct TFallibleOptions {
    std::uint64_t Seed = 1;
    int MostReplicates = 200; // replicates of the whole study at each accuracy, at most
    // Cells of alignment filled over the whole benchmark, at most: a large study gets fewer
    // replicates (at least 1).
    std::int64_t CellBudget = 50'000'000;
};

// The accuracies of the grid: 0.50, 0.55, ..., 1.00, as twentieths.
inline constexpr int LowestAccuracyTwentieths = 10;

struct TAccuracyPoint {
    double Accuracy = 0.0;
    std::optional<double> MeanKappa; // over the defined replicates; nothing when none was
};

struct TFallibleBenchmark {
    std::vector<TAccuracyPoint> Curve; // accuracy ascending
    int Replicates = 0;                // at each accuracy
    std::uint64_t Seed = 1;
    std::string Reason; // why there is no curve (no events, too large); empty when there is
};

// Throws RangeError where the weights and the code frequencies differ in their codes.
TFallibleBenchmark FallibleBenchmark(const TFallibleStudy& study, const TFallibleOptions& options);

// The accuracy whose curve kappa is kappa, by linear interpolation between the grid's points
// (from the most accurate down, the first segment that holds it); nothing when kappa lies below
// every point of the curve or no point is defined. Above the curve's top (1 at accuracy 1):
// accuracy 1.
std::optional<double> AccuracyOfKappa(const TFallibleBenchmark& benchmark, double kappa);

// The accuracy the observed kappa corresponds to, and the accuracies of its interval's ends
// (each nothing where it lies below the curve, or is missing).
struct TObserverAccuracy {
    std::optional<double> Accuracy;
    std::optional<double> Low;
    std::optional<double> High;
};

TObserverAccuracy ObserverAccuracyOf(const TFallibleBenchmark& benchmark,
                                     const std::optional<double>& kappa,
                                     const std::optional<double>& low,
                                     const std::optional<double>& high);

// The study of an agreement run's units (events of both observers, no span: an event file's
// pairing), weights, tie rule and code frequencies (both observers' events of each code). A
// timed study's caller sets the units' spans and the tolerance.
TFallibleStudy FallibleStudyOf(const TAgreementRun& run);

} // namespace varnik
