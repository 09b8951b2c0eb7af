// The bootstrap interval around the kappa: the index stream, the units, determinism, the
// interval around the sample pair's kappa and the cases where it is undefined.

#include "core/agreement/Agreement.h"
#include "core/agreement/AgreementSummary.h"
#include "core/agreement/Bootstrap.h"
#include "core/run/Road.h"
#include "tests/support/SamplePair.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

namespace varnik {
namespace {

using testing_support::RunSamplePair;

// Feeds small hand-built unit lists and the units of a sample run to the kappa bootstrap and
// checks what comes back. A unit list is a flat array of packed cells with their counts, cut into
// units by offsets. BootstrapKappa redraws whole units with a seeded generator, fits a kappa to
// each redrawn sum and reads the bounds off the sorted results. The first tests therefore pin the
// index draw, the percentile and the unit lists on their own, and the later ones rely on all
// three.
std::uint16_t Cell(int a, int b) {
    // The stride is the largest code count, not the number of codes in use, so a cell keeps its
    // number whatever the table size. Row or column 0 is nil, and Cell(1, 2) is MaxCodes + 3.
    return static_cast<std::uint16_t>(a * (MaxCodes + 1) + b);
}

// count copies of a unit with the given (cell, count) pairs.
TBootstrapUnits CopiesOf(const std::vector<std::pair<std::uint16_t, std::uint32_t>>& unit,
                         int count) {
    TBootstrapUnits units;
    // Offsets hold one entry more than there are units: unit u runs from UnitBegin[u] up to, but
    // not including, UnitBegin[u + 1]. Two copies of a three-cell unit give 0, 3, 6.
    units.UnitBegin.push_back(0);
    for (int i = 0; i < count; ++i) {
        for (const auto& [cell, tally] : unit) {
            units.Cells.push_back(cell);
            units.Counts.push_back(tally);
        }
        units.UnitBegin.push_back(static_cast<std::uint32_t>(units.Cells.size()));
    }
    return units;
}

TEST(UnitDraw, MultipliesTheGeneratorsHalfWordsHighFirst) {
    std::mt19937_64 engine(7);
    TUnitDraw draw(7);
    for (int i = 0; i < 100; ++i) {
        // One 64-bit output serves two draws, so the engine advances once per pass while draw is
        // called twice. Multiplying a 32-bit word by n and keeping the top half maps it onto 0 to
        // n - 1: the word 0x80000000 with n = 1000 gives 500.
        const std::uint64_t output = engine();
        const std::uint32_t n = 1000u + static_cast<std::uint32_t>(i);
        // No rejection is possible below 2^32 mod n, which is tiny beside 2^32.
        EXPECT_EQ(((output >> 32) * n) >> 32, draw.Below(n));
        EXPECT_EQ(((output & 0xffffffffu) * n) >> 32, draw.Below(n));
    }
}

TEST(UnitDraw, StaysInRangeAndCoversIt) {
    TUnitDraw draw(1);
    EXPECT_EQ(0u, draw.Below(1));
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 7000; ++i) {
        const std::uint32_t index = draw.Below(7);
        ASSERT_LT(index, 7u);
        ++seen[index];
    }
    // 7000 draws over 7 values give 1000 each on average with a standard deviation near 29, so the
    // tolerance of 150 is about five of them.
    for (const int count : seen)
        EXPECT_NEAR(1000, count, 150);
    // The largest range rejects half the words: still in range.
    for (int i = 0; i < 1000; ++i)
        ASSERT_LT(draw.Below(0x80000001u), 0x80000001u);
}

TEST(Percentile, LinearBetweenOrderStatistics) {
    const std::vector<double> sorted = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The position is p times (size - 1): 0.025 * 9 = 0.225, which lies 0.225 of the way from 1 to
    // 2.
    EXPECT_DOUBLE_EQ(1.225, SortedPercentile(sorted, 0.025)); // R: quantile(1:10, 0.025)
    EXPECT_DOUBLE_EQ(9.775, SortedPercentile(sorted, 0.975));
    EXPECT_DOUBLE_EQ(5.5, SortedPercentile(sorted, 0.5));
    EXPECT_DOUBLE_EQ(1.0, SortedPercentile(sorted, 0.0));
    EXPECT_DOUBLE_EQ(10.0, SortedPercentile(sorted, 1.0));
    // With a single value the position is 0 for every p, so there is no upper neighbour to read.
    EXPECT_DOUBLE_EQ(4.0, SortedPercentile({4.0}, 0.975));
}

TEST(BootstrapUnits, SegmentsSessionsAndMatricesSumToTheRunsMatrix) {
    const TRunResult run = RunSamplePair();
    const TCountMatrix counts = RunAgreementCounts(run);
    // Unpacks each cell by division and remainder with the units' own row width, the inverse of
    // Cell, and adds up over all units.
    const auto sumOf = [](const TBootstrapUnits& units) {
        TCountMatrix sum{};
        for (std::size_t c = 0; c < units.Cells.size(); ++c)
            sum[units.Cells[c] / units.CellsPerRow][units.Cells[c] % units.CellsPerRow] +=
                static_cast<std::int32_t>(units.Counts[c]);
        return sum;
    };
    const TBootstrapUnits segments = UnitsBySegment(run);
    const TBootstrapUnits sessions = UnitsBySession(run);
    // The same matrix passed twice makes two units, hence the doubled counts expected below.
    const TBootstrapUnits matrices = UnitsFromMatrices({counts, counts}, run.CodeCount);
    EXPECT_EQ(run.Segments.size(), segments.Size());
    EXPECT_EQ(static_cast<std::size_t>(run.Sessions()), sessions.Size());
    EXPECT_EQ(2u, matrices.Size());
    const TCountMatrix fromSegments = sumOf(segments);
    const TCountMatrix fromSessions = sumOf(sessions);
    const TCountMatrix fromMatrices = sumOf(matrices);
    // Starts at 0 so that the nil row and column are compared too.
    for (int a = 0; a <= run.CodeCount; ++a) {
        for (int b = 0; b <= run.CodeCount; ++b) {
            EXPECT_EQ(counts[a][b], fromSegments[a][b]);
            EXPECT_EQ(counts[a][b], fromSessions[a][b]);
            EXPECT_EQ(2 * counts[a][b], fromMatrices[a][b]);
        }
    }
}

TEST(Bootstrap, SameSeedSameIntervalOtherSeedOtherInterval) {
    const TRunResult run = RunSamplePair();
    const TBootstrapUnits units = UnitsBySegment(run);
    const TKappaInterval first = BootstrapKappa(units, run.CodeCount, {500, 0.95, 3});
    const TKappaInterval again = BootstrapKappa(units, run.CodeCount, {500, 0.95, 3});
    const TKappaInterval other = BootstrapKappa(units, run.CodeCount, {500, 0.95, 4});
    ASSERT_TRUE(first.Defined);
    EXPECT_EQ(first.Low, again.Low);
    EXPECT_EQ(first.High, again.High);
    EXPECT_NE(std::make_pair(first.Low, first.High), std::make_pair(other.Low, other.High));
    EXPECT_EQ(500, first.Replicates);
    EXPECT_EQ(3u, first.Seed);
    EXPECT_EQ(0.95, first.Level);
}

TEST(Bootstrap, IntervalHoldsTheSamplePairsKappa) {
    const TRunResult run = RunSamplePair();
    const double kappa = run.Kappa.Kappa();
    for (const TBootstrapUnits& units : {UnitsBySegment(run), UnitsBySession(run)}) {
        const TKappaInterval interval = BootstrapKappa(units, run.CodeCount, {});
        ASSERT_TRUE(interval.Defined) << interval.Reason;
        EXPECT_LE(interval.Low, kappa);
        EXPECT_GE(interval.High, kappa);
        EXPECT_LT(interval.Low, interval.High);
        EXPECT_EQ(2000, interval.Replicates);
        // A narrower level gives a narrower interval from the same replicates.
        const TKappaInterval narrow = BootstrapKappa(units, run.CodeCount, {2000, 0.5, 1});
        // This nesting is certain only because both calls sort the same replicate kappas; another
        // seed or count in the narrow call could break it.
        EXPECT_GE(narrow.Low, interval.Low);
        EXPECT_LE(narrow.High, interval.High);
    }
}

TEST(Bootstrap, IdenticalUnitsGiveExactlyTheFittedKappa) {
    // Every replicate sums the same matrix: 3 times rows nil 0 1 0, A 2 10 1, B 0 2 8.
    const TBootstrapUnits units = CopiesOf({{Cell(0, 1), 1},
                                            {Cell(1, 0), 2},
                                            {Cell(1, 1), 10},
                                            {Cell(1, 2), 1},
                                            {Cell(2, 1), 2},
                                            {Cell(2, 2), 8}},
                                           3);
    TCountMatrix sum{};
    sum[0][1] = 3, sum[1][0] = 6, sum[1][1] = 30, sum[1][2] = 3, sum[2][1] = 6, sum[2][2] = 24;
    const double kappa = FitKappa(sum, 2).Kappa();
    const TKappaInterval interval = BootstrapKappa(units, 2, {50, 0.95, 1});
    ASSERT_TRUE(interval.Defined);
    // Exact equality is fair here: whichever units are drawn, the integer sums are the same, so
    // each fit gets identical input.
    EXPECT_EQ(kappa, interval.Low);
    EXPECT_EQ(kappa, interval.High);
    EXPECT_EQ(0, interval.Undefined);
}

TEST(Bootstrap, UndefinedWithItsReason) {
    const TBootstrapUnits one = CopiesOf({{Cell(1, 1), 4}, {Cell(1, 2), 1}}, 1);
    const TKappaInterval single = BootstrapKappa(one, 2, {});
    EXPECT_FALSE(single.Defined);
    EXPECT_EQ("fewer than 2 units", single.Reason);

    const TKappaInterval none = BootstrapKappa(TBootstrapUnits{}, 2, {});
    EXPECT_FALSE(none.Defined);
    EXPECT_EQ("fewer than 2 units", none.Reason);

    // Every unit pairs code 1 with itself: every replicate is 0/0.
    const TBootstrapUnits same = CopiesOf({{Cell(1, 1), 4}}, 5);
    const TKappaInterval undefined = BootstrapKappa(same, 2, {100, 0.95, 1});
    EXPECT_FALSE(undefined.Defined);
    EXPECT_EQ("every replicate undefined", undefined.Reason);
    // The replicates were run and counted although no interval came of them, unlike the cases
    // above, which stop at the unit count.
    EXPECT_EQ(100, undefined.Replicates);
    EXPECT_EQ(100, undefined.Undefined);
}

TEST(Bootstrap, SomeReplicatesUndefinedAreCountedAndLeftOut) {
    // Two units: a 0/0 one (code 1 with itself) and one with a disagreement. A replicate of
    // the first unit twice is 0/0, about a quarter of them.
    TBootstrapUnits units = CopiesOf({{Cell(1, 1), 4}}, 1);
    // Appends the second unit by hand, three cells after the first unit's one, so the offsets end
    // up as 0, 1, 4.
    units.Cells.insert(units.Cells.end(), {Cell(1, 1), Cell(2, 2), Cell(1, 2)});
    units.Counts.insert(units.Counts.end(), {3, 3, 1});
    units.UnitBegin.push_back(static_cast<std::uint32_t>(units.Cells.size()));
    const TKappaInterval interval = BootstrapKappa(units, 2, {400, 0.95, 1});
    ASSERT_TRUE(interval.Defined);
    // Both draws hit the first unit with probability 1/4, so 400 replicates give 100 on average
    // with a standard deviation near 8.7.
    EXPECT_NEAR(100, interval.Undefined, 30);
    EXPECT_LE(interval.Low, interval.High);
}

// A caller's cancel flag is looked at before every replicate: once set, no more are drawn.
TEST(Bootstrap, ACancelFlagSetStopsTheReplicates) {
    const TRunResult run = RunSamplePair();
    const TBootstrapUnits units = UnitsBySegment(run);
    for (const bool cancelled : {false, true}) {
        const std::atomic<bool> flag = cancelled;
        TBootstrapOptions options{500, 0.95, 3, true};
        // Options hold only a pointer, so the flag has to outlive the call.
        options.Cancel = &flag;
        const TKappaInterval interval = BootstrapKappa(units, run.CodeCount, options);
        EXPECT_EQ(interval.Defined, !cancelled);
        // A replicate lands either in Sorted or in the undefined count, so their sum is the number
        // drawn. This needs the replicates kept, which the fourth option asks for.
        EXPECT_EQ(interval.Sorted.size() + static_cast<std::size_t>(interval.Undefined),
                  cancelled ? 0u : 500u);
    }
}

} // namespace
} // namespace varnik
