// The fallible-observer benchmark against its definition in docs/report-format.md: on a study
// of one-event units the alignment only pairs or leaves the two records, so the expected matrix
// follows from the model in closed form, and its kappa is what the simulated curve must reach;
// the reading back of a kappa on a hand-made curve; the edge cases (one code, no event) and the
// seed.

#include "core/agreement/Agreement.h"
#include "core/agreement/FallibleObservers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace varnik {
namespace {

TCodeWeights PresetZeroWeights(int k) {
    TCodeWeights w(k);
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            w[a][b] = a == b ? 0 : (a == 0 || b == 0) ? 2 : 1;
    }
    return w;
}

// units units of E = 2 (one true event at every accuracy of the grid), codes with these events.
TFallibleStudy OneEventUnits(const std::vector<std::int64_t>& codeEvents, int units) {
    TFallibleStudy study;
    study.Weights = PresetZeroWeights(static_cast<int>(codeEvents.size()));
    study.CodeEvents.push_back(0);
    study.CodeEvents.insert(study.CodeEvents.end(), codeEvents.begin(), codeEvents.end());
    study.Units.assign(static_cast<std::size_t>(units), {2, 0});
    return study;
}

// The model's expected matrix of one unit with one true event, scaled, and its kappa: the
// observer records code t (a), the other code ((1 - a)/2), nothing ((1 - a)/2).
std::optional<double> ExpectedKappa(const std::vector<double>& p, double a) {
    const int k = static_cast<int>(p.size());
    auto record = [&](int x, int t) {
        if (x == 0)
            return (1.0 - a) / 2.0;
        if (x == t)
            return a;
        return k == 1 ? 0.0 : (1.0 - a) / 2.0 * p[x - 1] / (1.0 - p[t - 1]);
    };
    TCodeMatrix counts(k);
    for (int x = 0; x <= k; ++x) {
        for (int y = 0; y <= k; ++y) {
            if (x == 0 && y == 0)
                continue;
            double cell = 0.0;
            for (int t = 1; t <= k; ++t)
                cell += p[t - 1] * record(x, t) * record(y, t);
            counts[x][y] = std::llround(cell * 1e7);
        }
    }
    const TKappaFit fit = FitKappaConverged(counts, k);
    return fit.Defined() ? std::optional<double>(fit.Kappa()) : std::nullopt;
}

TEST(FallibleObservers, CurveFollowsTheModelOnOneEventUnits) {
    struct TCase {
        const char* Name;
        std::vector<std::int64_t> Events;
    };
    const std::vector<TCase> cases = {
        {"two codes, 3 to 1", {3, 1}},
        {"three codes alike", {1, 1, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        double total = 0.0;
        for (std::int64_t e : c.Events)
            total += static_cast<double>(e);
        std::vector<double> p;
        for (std::int64_t e : c.Events)
            p.push_back(static_cast<double>(e) / total);
        TFallibleOptions options;
        options.MostReplicates = 40;
        const TFallibleBenchmark benchmark =
            FallibleBenchmark(OneEventUnits(c.Events, 2000), options);
        ASSERT_EQ(11u, benchmark.Curve.size());
        for (const TAccuracyPoint& point : benchmark.Curve) {
            SCOPED_TRACE(point.Accuracy);
            const std::optional<double> expected = ExpectedKappa(p, point.Accuracy);
            ASSERT_TRUE(expected && point.MeanKappa);
            EXPECT_NEAR(*expected, *point.MeanKappa, 0.015);
        }
        EXPECT_DOUBLE_EQ(1.0, *benchmark.Curve.back().MeanKappa);
    }
}

TEST(FallibleObservers, OneCodeAndNoEvent) {
    // One code: every error is an omission; at accuracy 1 every column matches that one code,
    // and the kappa is 0/0.
    const TFallibleBenchmark one = FallibleBenchmark(OneEventUnits({5}, 50), {});
    ASSERT_EQ(11u, one.Curve.size());
    EXPECT_FALSE(one.Curve.back().MeanKappa);
    EXPECT_TRUE(one.Reason.empty());

    TFallibleStudy empty = OneEventUnits({0, 0}, 3);
    const TFallibleBenchmark none = FallibleBenchmark(empty, {});
    EXPECT_EQ("no events to simulate", none.Reason);
    EXPECT_TRUE(none.Curve.empty());
    EXPECT_FALSE(AccuracyOfKappa(none, 0.5));
}

TEST(FallibleObservers, AStudyBeyondTheBudgetHasNoCurve) {
    TFallibleOptions options;
    options.CellBudget = 1000; // 30 units of 2 events fill 11 x 30 cells a replicate
    EXPECT_TRUE(FallibleBenchmark(OneEventUnits({1, 1}, 30), options).Reason.empty());
    options.CellBudget = 50;
    const TFallibleBenchmark none = FallibleBenchmark(OneEventUnits({1, 1}, 30), options);
    EXPECT_EQ("more than 200 cells of alignment to simulate", none.Reason);
    EXPECT_TRUE(none.Curve.empty());
}

TEST(FallibleObservers, TheSeedDecides) {
    const TFallibleStudy study = OneEventUnits({3, 2, 1}, 30);
    TFallibleOptions options;
    options.Seed = 7;
    const TFallibleBenchmark a = FallibleBenchmark(study, options);
    const TFallibleBenchmark b = FallibleBenchmark(study, options);
    options.Seed = 8;
    const TFallibleBenchmark c = FallibleBenchmark(study, options);
    for (std::size_t i = 0; i < a.Curve.size(); ++i)
        EXPECT_EQ(a.Curve[i].MeanKappa, b.Curve[i].MeanKappa);
    EXPECT_NE(a.Curve[0].MeanKappa, c.Curve[0].MeanKappa);
}

TEST(FallibleObservers, TrueEventsKeepTheRecordedLength) {
    // round(E * 20 / (20 + m)): each observer records E / 2 on average at accuracy m / 20.
    struct TCase {
        std::int64_t Events;
        int Twentieths;
        std::int64_t Expected;
    };
    for (const TCase& c : std::vector<TCase>{
             {2, 20, 1}, {2, 10, 1}, {100, 20, 50}, {100, 10, 67}, {30, 15, 17}, {0, 12, 0}}) {
        EXPECT_EQ(c.Expected, TrueEvents(c.Events, c.Twentieths))
            << c.Events << " " << c.Twentieths;
    }
}

TEST(FallibleObservers, KappaReadBackOnTheCurve) {
    TFallibleBenchmark curve;
    const std::vector<std::optional<double>> kappas = {0.1, 0.2, 0.3, 0.35, std::nullopt, 0.5,
                                                       0.6, 0.7, 0.8, 0.9,  1.0};
    for (std::size_t i = 0; i < kappas.size(); ++i)
        curve.Curve.push_back({0.5 + 0.05 * static_cast<double>(i), kappas[i]});
    struct TCase {
        double Kappa;
        std::optional<double> Accuracy;
    };
    const std::vector<TCase> cases = {
        {1.0, 1.0},
        {1.2, 1.0},
        {0.95, 0.975},
        {0.8, 0.9},
        {0.65, 0.825},
        {0.25, 0.575},
        {0.1, 0.5},
        {0.05, std::nullopt},
        // Between 0.35 and 0.5 the point of 0.70 is undefined: no segment holds it.
        {0.4, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kappa);
        const std::optional<double> accuracy = AccuracyOfKappa(curve, c.Kappa);
        ASSERT_EQ(c.Accuracy.has_value(), accuracy.has_value());
        if (c.Accuracy) {
            EXPECT_NEAR(*c.Accuracy, *accuracy, 1e-12);
        }
    }
}

} // namespace
} // namespace varnik
