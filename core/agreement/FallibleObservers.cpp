/*
 * Simulates two observers of a set accuracy coding invented true events, and reads an observed
 * kappa back as an accuracy on the resulting curve. FallibleStudyOf turns a run into weights, code
 * counts and unit sizes; FallibleBenchmark checks them, fits the number of replicates to the cell
 * budget and averages Replicate at each step of the grid. One TUnitDraw runs through the whole
 * benchmark, so for a given seed the order and number of draws are part of the result.
 * AccuracyOfKappa then walks the finished curve, which must ascend in accuracy.
 */
#include "core/agreement/FallibleObservers.h"

#include "core/agreement/Agreement.h"
#include "core/agreement/AgreementRun.h"
#include "core/agreement/Bootstrap.h"
#include "core/base/Errors.h"

#include <algorithm>

namespace varnik {
namespace {

// One observer's record of a unit's true events.
struct TRecord {
    // Codes and Onsets run in parallel: Record appends to both or to neither, so an omitted event
    // leaves no entry in either.
    std::vector<TTimedCode> Codes;
    std::vector<TTicks> Onsets;
};

// Code k drawn with the study's frequencies: an index below the events, looked up in the
// cumulative counts.
TTimedCode DrawCode(TUnitDraw& draw, const std::vector<std::int64_t>& cumulative) {
    const std::int64_t total = cumulative.back();
    const auto at = static_cast<std::int64_t>(draw.Below(static_cast<std::uint32_t>(total)));
    // The first entry strictly above the index is the code. With cumulative counts 0, 3, 3, 5,
    // indexes 0 to 2 give code 1 and 3 to 4 give code 3; nil and the unused code 2 cannot come up.
    // The total must be at least 1, which FallibleBenchmark checks before any draw.
    const auto found = std::upper_bound(cumulative.begin(), cumulative.end(), at);
    return static_cast<TTimedCode>(found - cumulative.begin());
}

// Another code than truth, with the study's frequencies; truth itself where it is the only
// code used (then the caller records an omission instead).
TTimedCode DrawOtherCode(TUnitDraw& draw, const std::vector<std::int64_t>& cumulative,
                         TTimedCode truth) {
    const std::int64_t total = cumulative.back();
    const std::int64_t own = cumulative[truth] - (truth == 0 ? 0 : cumulative[truth - 1u]);
    // Without this test the loop below would never end when truth holds the whole total.
    if (own == total)
        return truth;
    TTimedCode code = truth;
    // Redrawing until the code differs leaves the other codes in their relative proportions.
    while (code == truth)
        code = DrawCode(draw, cumulative);
    return code;
}

// With twentieths m of accuracy: correct 2m in 40, another code (20 - m) in 40, none the rest.
void Record(TUnitDraw& draw, const std::vector<std::int64_t>& cumulative, int twentieths,
            TTimedCode truth, TTicks onset, TRecord& record) {
    // One draw settles the outcome. At m = 10, u from 0 to 19 is correct, 20 to 29 another code
    // and 30 to 39 an omission; at m = 20 both limits are 40, so every event is recorded
    // correctly.
    const std::uint32_t u = draw.Below(40);
    const auto correct = static_cast<std::uint32_t>(2 * twentieths);
    const auto substituted = correct + static_cast<std::uint32_t>(20 - twentieths);
    TTimedCode code = truth;
    if (u >= substituted)
        return;
    if (u >= correct) {
        code = DrawOtherCode(draw, cumulative, truth);
        if (code == truth)
            return; // one code only: the error can only be an omission
    }
    record.Codes.push_back(code);
    record.Onsets.push_back(onset);
}

// Code events scaled to fit the draw's 32 bits, every code used kept at 1 or more.
std::vector<std::int64_t> CumulativeFrequencies(const std::vector<std::int64_t>& events) {
    std::int64_t total = 0;
    for (std::size_t c = 1; c < events.size(); ++c)
        total += std::max<std::int64_t>(events[c], 0);
    constexpr std::int64_t Most = std::int64_t{1} << 30;
    // The divisor exceeds total / 2^30, so the scaled total stays below 2^30 plus at most one per
    // code and survives DrawCode's cast to 32 bits. A total of 2^31 gives a divisor of 3.
    const std::int64_t divisor = total > Most ? total / Most + 1 : 1;
    std::vector<std::int64_t> cumulative(events.size(), 0);
    for (std::size_t c = 1; c < events.size(); ++c) {
        const std::int64_t own = std::max<std::int64_t>(events[c], 0);
        // A rare code that the division would round to 0 keeps a count of 1, so it can still be
        // drawn.
        const std::int64_t scaled = own > 0 ? std::max<std::int64_t>(own / divisor, 1) : 0;
        cumulative[c] = cumulative[c - 1] + scaled;
    }
    return cumulative;
}

// Estimates the alignment cells of one replicate, which FallibleBenchmark weighs against the
// budget before simulating anything.
std::int64_t CellsOfStudy(const TFallibleStudy& study) {
    std::int64_t cells = 0;
    for (const TFallibleUnit& unit : study.Units) {
        // An event file's units fill the whole matrix; a timed unit's band is about its
        // length times the events within the tolerance either side. The lowest accuracy has
        // the most true events.
        const std::int64_t n = TrueEvents(unit.Events, LowestAccuracyTwentieths);
        // With 30 events, n is 20 at the lowest accuracy; a span of 1000 and a tolerance of 50
        // then give 1 + 2 * 20 * 50 / 1000 = 3 partners an event, 60 cells in all. A span of 0
        // takes the full-matrix branch, which also avoids dividing by it.
        const std::int64_t within =
            study.Tolerance == 0 || unit.Span == 0
                ? n
                : std::min<std::int64_t>(n, 1 + 2 * n * study.Tolerance / unit.Span);
        cells += n * within;
    }
    // At least 1, because the caller divides the budget by a multiple of this.
    return std::max<std::int64_t>(cells, 1);
}

// One replicate of the whole study at accuracy m/20: its kappa, or nothing when 0/0.
std::optional<double> Replicate(const TFallibleStudy& study,
                                const std::vector<std::int64_t>& cumulative, int twentieths,
                                TUnitDraw& draw, TTimedAligner& aligner) {
    const int k = study.Weights.CodeCount();
    TCodeMatrix counts(k);
    TRecord first, second;
    for (const TFallibleUnit& unit : study.Units) {
        // The records start empty for each unit, so events are never aligned across units, while
        // counts goes on summing over the whole study.
        first = {};
        second = {};
        const std::int64_t events = TrueEvents(unit.Events, twentieths);
        for (std::int64_t e = 0; e < events; ++e) {
            const TTimedCode truth = DrawCode(draw, cumulative);
            // Onsets ascend evenly from 0: 4 events over a span of 100 fall at 0, 25, 50 and 75.
            // Both observers get the same onset, so they differ in codes and omissions but not in
            // timing.
            const TTicks onset = unit.Span * e / events;
            Record(draw, cumulative, twentieths, truth, onset, first);
            Record(draw, cumulative, twentieths, truth, onset, second);
        }
        const TTimedAlignment alignment =
            aligner.Align({first.Codes, first.Onsets}, {second.Codes, second.Onsets}, study.Weights,
                          study.TieRule, study.Tolerance);
        for (const TTimedColumn& column : alignment.Columns)
            ++counts[column.First][column.Second];
    }
    // The kappa is fitted once to the pooled matrix, not averaged over units.
    const TKappaFit fit = FitKappa(counts, k);
    return fit.Defined() ? std::optional<double>(fit.Kappa()) : std::nullopt;
}

} // namespace

std::int64_t TrueEvents(std::int64_t events, int twentieths) {
    const std::int64_t denominator = 20 + twentieths;
    // Adding half the denominator makes the integer division round to nearest: 3 events at m = 10
    // give (60 + 15) / 30 = 2.
    return (events * 20 + denominator / 2) / denominator;
}

TFallibleBenchmark FallibleBenchmark(const TFallibleStudy& study, const TFallibleOptions& options) {
    const int k = study.Weights.CodeCount();
    // CodeEvents needs an entry for nil and one per code, since the codes drawn from it index a
    // matrix of codes 0 to k.
    if (study.CodeEvents.size() != static_cast<std::size_t>(k) + 1)
        throw RangeError();
    TFallibleBenchmark benchmark;
    benchmark.Seed = options.Seed;
    const std::vector<std::int64_t> cumulative = CumulativeFrequencies(study.CodeEvents);
    const bool anyUnit = std::any_of(study.Units.begin(), study.Units.end(),
                                     [](const TFallibleUnit& u) { return u.Events > 0; });
    if (cumulative.back() <= 0 || !anyUnit) {
        benchmark.Reason = "no events to simulate";
        return benchmark;
    }
    const int grid = 21 - LowestAccuracyTwentieths;
    const std::int64_t perReplicate = CellsOfStudy(study) * grid;
    if (perReplicate > 4 * options.CellBudget) {
        // Even one replicate an accuracy would cost several times the budget.
        benchmark.Reason = "more than " + std::to_string(4 * options.CellBudget) +
                           " cells of alignment to simulate";
        return benchmark;
    }
    // A cost of 1,100,000 cells with the default budget gives 45 replicates. A cost between one
    // and four budgets divides to 0 and is raised to 1; the inner max keeps the upper bound from
    // falling below the lower, which std::clamp requires.
    benchmark.Replicates = static_cast<int>(std::clamp<std::int64_t>(
        options.CellBudget / perReplicate, 1, std::max(1, options.MostReplicates)));
    TUnitDraw draw(options.Seed);
    TTimedAligner aligner;
    for (int m = LowestAccuracyTwentieths; m <= 20; ++m) {
        double sum = 0.0;
        int defined = 0;
        for (int r = 0; r < benchmark.Replicates; ++r) {
            if (const std::optional<double> kappa =
                    Replicate(study, cumulative, m, draw, aligner)) {
                sum += *kappa;
                ++defined;
            }
        }
        // A point is added even when every replicate was undefined, so the curve keeps the whole
        // grid and its neighbours stay one step apart.
        TAccuracyPoint& point = benchmark.Curve.emplace_back();
        point.Accuracy = m / 20.0;
        if (defined > 0)
            point.MeanKappa = sum / defined;
    }
    return benchmark;
}

TFallibleStudy FallibleStudyOf(const TAgreementRun& run) {
    TFallibleStudy study;
    const int k = run.CodeCount;
    study.Weights = TCodeWeights(k);
    // Bounded by both the code count and the run's own table; entries the table lacks keep what
    // the constructor gave them.
    for (int a = 0; a <= k && static_cast<std::size_t>(a) < run.Weights.size(); ++a) {
        for (int b = 0; b <= k && static_cast<std::size_t>(b) < run.Weights[a].size(); ++b)
            study.Weights[a][b] = run.Weights[a][b];
    }
    study.TieRule = run.TieRule;
    study.CodeEvents.assign(static_cast<std::size_t>(k) + 1, 0);
    for (std::size_t a = 0; a < run.Counts.size(); ++a) {
        for (std::size_t b = 0; b < run.Counts[a].size(); ++b) {
            // Nil is no event, so its row and column add nothing. A diagonal cell counts for both
            // observers: 5 agreements on code 2 add 10 to its events.
            if (a != 0 && a < study.CodeEvents.size())
                study.CodeEvents[a] += run.Counts[a][b];
            if (b != 0 && b < study.CodeEvents.size())
                study.CodeEvents[b] += run.Counts[a][b];
        }
    }
    for (const TAgreementUnit& unit : run.Units)
        study.Units.push_back({unit.Events1 + unit.Events2, 0});
    return study;
}

TObserverAccuracy ObserverAccuracyOf(const TFallibleBenchmark& benchmark,
                                     const std::optional<double>& kappa,
                                     const std::optional<double>& low,
                                     const std::optional<double>& high) {
    TObserverAccuracy accuracy;
    const auto read = [&benchmark](const std::optional<double>& value) {
        return value ? AccuracyOfKappa(benchmark, *value) : std::nullopt;
    };
    accuracy.Accuracy = read(kappa);
    accuracy.Low = read(low);
    accuracy.High = read(high);
    return accuracy;
}

std::optional<double> AccuracyOfKappa(const TFallibleBenchmark& benchmark, double kappa) {
    const std::vector<TAccuracyPoint>& curve = benchmark.Curve;
    // Walks down from the most accurate point, so where sampling noise makes the curve cross kappa
    // twice the higher accuracy is returned.
    for (std::size_t i = curve.size(); i-- > 0;) {
        const TAccuracyPoint& high = curve[i];
        if (!high.MeanKappa)
            continue;
        if (i + 1 == curve.size() && kappa >= *high.MeanKappa)
            return high.Accuracy;
        if (i == 0)
            break;
        const TAccuracyPoint& low = curve[i - 1];
        // A segment needs both ends defined; an undefined point is not bridged by its neighbours.
        if (!low.MeanKappa)
            continue;
        if (*low.MeanKappa <= kappa && kappa <= *high.MeanKappa) {
            const double span = *high.MeanKappa - *low.MeanKappa;
            // Between 0.70 at accuracy 0.85 and 0.80 at 0.90, a kappa of 0.75 gives t = 0.5 and
            // accuracy 0.875. On a flat segment t is 1, which avoids 0/0 and takes the upper
            // accuracy.
            const double t = span > 0.0 ? (kappa - *low.MeanKappa) / span : 1.0;
            return low.Accuracy + t * (high.Accuracy - low.Accuracy);
        }
    }
    return std::nullopt;
}

} // namespace varnik
