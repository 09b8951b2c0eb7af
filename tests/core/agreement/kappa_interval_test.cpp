// The interval the reports give: Student's t quantiles, the jackknife-t below 40 units and the
// percentile bootstrap from there on, and why a jackknife-t is undefined.

#include "core/agreement/Bootstrap.h"
#include "core/agreement/Jackknife.h"
#include "core/agreement/KappaInterval.h"
#include "core/agreement/StudentT.h"
#include "core/base/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace varnik {
namespace {

TEST(StudentT, QuantilesMatchTheTable) {
    struct TCase {
        double Level;
        int Df;
        double T; // printed tables (to their digits) or closed forms
        double Tolerance;
    };
    const std::vector<TCase> cases = {
        {0.95, 1, 12.706204736174707, 1e-12}, // tan(0.95 pi / 2)
        {0.5, 1, 1.0, 1e-14},                 // tan(pi / 4)
        {0.95, 2, 4.302652729749463, 1e-12},  // C sqrt(2 / (1 - C^2))
        {0.95, 4, 2.7764451051977987, 1e-12},
        {0.9, 4, 2.1318467863266499, 1e-12},
        {0.95, 7, 2.364624, 1e-6},
        {0.95, 19, 2.093024, 1e-6},
        {0.99, 38, 2.711558, 1e-6},
        {0.8, 11, 1.363430, 1e-6},
    };
    for (const TCase& c : cases) {
        EXPECT_NEAR(c.T, StudentTTwoSidedQuantile(c.Level, c.Df), c.Tolerance)
            << c.Level << ", " << c.Df;
        EXPECT_NEAR(c.Level, StudentTCentralProbability(c.T, c.Df), 1e-6);
    }
    EXPECT_THROW(StudentTTwoSidedQuantile(1.0, 4), RangeError);
    EXPECT_THROW(StudentTTwoSidedQuantile(0.95, 0), RangeError);
}

std::uint32_t Cell(int a, int b) {
    return static_cast<std::uint32_t>(a * (MaxCodes + 1) + b);
}

// n units over codes 1 and 2, alternating a well-agreeing and a poorly agreeing one, so that
// leaving a unit out moves the kappa.
TBootstrapUnits Alternating(std::size_t n) {
    TBootstrapUnits units;
    units.UnitBegin.push_back(0);
    for (std::size_t u = 0; u < n; ++u) {
        const std::uint32_t off = u % 2 == 0 ? 1 : 4;
        for (const auto& [cell, count] : {std::pair{Cell(1, 1), 6u}, std::pair{Cell(2, 2), 5u},
                                          std::pair{Cell(1, 2), off}, std::pair{Cell(0, 1), 1u}}) {
            units.Cells.push_back(cell);
            units.Counts.push_back(count);
        }
        units.UnitBegin.push_back(static_cast<std::uint32_t>(units.Cells.size()));
    }
    return units;
}

TEST(KappaInterval, JackknifeTBelowFortyUnitsBootstrapFromThere) {
    const TBootstrapOptions options{500, 0.95, 3};
    for (const std::size_t n : {2u, 5u, 39u}) {
        const TBootstrapUnits units = Alternating(n);
        const TKappaInterval chosen = UnitKappaInterval(units, 2, options);
        const TKappaStandardError error = JackknifeKappa(units, 2);
        ASSERT_TRUE(chosen.Defined) << n << ": " << chosen.Reason;
        EXPECT_EQ(TIntervalMethod::JackknifeT, chosen.Method) << n;
        EXPECT_EQ(0, chosen.Replicates);
        EXPECT_EQ(n, chosen.Units);
        const double half =
            StudentTTwoSidedQuantile(0.95, static_cast<int>(n) - 1) * error.Value.value();
        EXPECT_DOUBLE_EQ(error.Kappa.value() - half, chosen.Low) << n;
        EXPECT_DOUBLE_EQ(std::min(1.0, error.Kappa.value() + half), chosen.High) << n;
        EXPECT_TRUE(chosen.Sorted.empty()); // replicates not asked for
    }
    for (const std::size_t n : {40u, 41u}) {
        const TBootstrapUnits units = Alternating(n);
        const TKappaInterval chosen = UnitKappaInterval(units, 2, options);
        const TKappaInterval bootstrap = BootstrapKappa(units, 2, options);
        EXPECT_EQ(TIntervalMethod::PercentileBootstrap, chosen.Method) << n;
        EXPECT_EQ(500, chosen.Replicates);
        EXPECT_EQ(bootstrap.Low, chosen.Low);
        EXPECT_EQ(bootstrap.High, chosen.High);
    }
}

TEST(KappaInterval, TheUpperBoundStopsAtOne) {
    // Two units, t(1) = 12.7: the bound above the kappa would pass 1 by far.
    const TBootstrapUnits units = Alternating(2);
    const TKappaInterval interval = UnitKappaInterval(units, 2, {});
    const TKappaStandardError error = JackknifeKappa(units, 2);
    ASSERT_GT(error.Kappa.value() + 12.7 * error.Value.value(), 1.0);
    EXPECT_EQ(1.0, interval.High);
    EXPECT_DOUBLE_EQ(error.Kappa.value() - StudentTTwoSidedQuantile(0.95, 1) * *error.Value,
                     interval.Low);
}

TEST(KappaInterval, TheStudyScreenStillGetsTheBootstrapsReplicates) {
    TBootstrapOptions options{300, 0.95, 9};
    options.KeepReplicates = true;
    const TBootstrapUnits units = Alternating(6);
    const TKappaInterval chosen = UnitKappaInterval(units, 2, options);
    EXPECT_EQ(TIntervalMethod::JackknifeT, chosen.Method);
    EXPECT_EQ(BootstrapKappa(units, 2, options).Sorted, chosen.Sorted);
    EXPECT_EQ(300u, chosen.Sorted.size());
}

TEST(KappaInterval, AJackknifeTSaysWhyItIsUndefined) {
    const TBootstrapOptions options{};
    const TKappaInterval one = UnitKappaInterval(Alternating(1), 2, options);
    EXPECT_FALSE(one.Defined);
    EXPECT_EQ(std::string(FewerThanTwoUnits), one.Reason);

    // One code only: every fit is 0/0, the whole one too.
    TBootstrapUnits same;
    same.UnitBegin = {0, 1, 2, 3};
    same.Cells = {Cell(1, 1), Cell(1, 1), Cell(1, 1)};
    same.Counts = {4, 2, 3};
    const TKappaInterval whole = UnitKappaInterval(same, 2, options);
    EXPECT_FALSE(whole.Defined);
    EXPECT_EQ(std::string(WholeKappaUndefined), whole.Reason);

    // The second code only in the first unit: leaving it out leaves one code, 0/0.
    TBootstrapUnits lone = same;
    lone.Cells[0] = Cell(2, 2);
    const TKappaInterval left = UnitKappaInterval(lone, 2, options);
    EXPECT_FALSE(left.Defined);
    EXPECT_EQ(std::string(LeaveOneOutUndefined), left.Reason);
}

} // namespace
} // namespace varnik
