// The chance baseline and the interval of a timed study: derangements drawn uniformly and
// without a fixed point, the permutation null's figures, the bootstrap over sessions.

#include "core/run/TimedChance.h"
#include "tests/support/TimedSessions.h"

#include <atomic>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace varnik {
namespace {

using testing_support::Session;

// The null within a budget no test study reaches.
TKappaNull TimedNull(const TTimedStudy& study, const TTimedRunOptions& options,
                     std::optional<double> observed, int replicates, std::uint64_t seed = 1) {
    TNullOptions asked;
    asked.Replicates = replicates;
    asked.Seed = seed;
    return PermutationNullKappa(study, options, observed, asked, TimedNullBaseCells);
}

// Six sessions of random codes at random onsets.
TTimedStudy RandomStudy(std::uint64_t seed, int events) {
    std::mt19937_64 random(seed);
    TTimedStudy study;
    for (int s = 0; s < 6; ++s) {
        TTimedSession& session = study.Sessions.emplace_back();
        session.Name = "s";
        session.Name += std::to_string(s);
        for (auto& observer : session.Events) {
            double onset = 0.0;
            for (int k = 0; k < events; ++k) {
                onset += static_cast<double>(random() % 40) / 10.0;
                observer.push_back({std::string(1, static_cast<char>('A' + random() % 5)),
                                    onset,
                                    std::nullopt,
                                    "",
                                    {}});
            }
        }
    }
    return study;
}

TEST(TimedChance, EachReplicateIsTheRunOfItsPermutedStudy) {
    // Replicate r is the run of the study whose sessions meet the partners of the r-th
    // derangement drawn: its kappa bit for bit, though each pairing is aligned only once.
    const TTimedStudy study = RandomStudy(5, 25);
    TTimedRunOptions options;
    options.Tolerance = 1.5;
    options.Analysis.TieRule = TTieRule::InsertSubstituteDelete;
    const TKappaNull null = TimedNull(study, options, 0.5, 60, 9);
    ASSERT_EQ(null.Replicates, 60);
    TUnitDraw draw(9);
    std::vector<double> expected;
    for (int r = 0; r < 60; ++r) {
        const std::vector<std::size_t> order = DrawDerangement(study.Sessions.size(), draw);
        TTimedStudy permuted = study;
        for (std::size_t s = 0; s < order.size(); ++s)
            permuted.Sessions[s].Events[1] = study.Sessions[order[s]].Events[1];
        TNotesCounter discarded;
        const TTimedRunResult run = RunTimedStudy(permuted, options, discarded);
        if (run.Summary.Kappa)
            expected.push_back(*run.Summary.Kappa);
    }
    EXPECT_EQ(null.Kappas, expected);
    EXPECT_EQ(null.Alignments, 30u); // the 6 x 5 pairings, each once
}

TEST(TimedChance, NullStopsAtItsBudgetAndSaysSo) {
    // Every event of a session within the tolerance of every other: the cells of a pairing
    // are its events squared, and the null may fill those of a few pairings only.
    const TTimedStudy study = RandomStudy(8, 40);
    TTimedRunOptions options;
    options.Tolerance = 1e9;
    TNullOptions asked;
    asked.Replicates = 200;
    const double budget = 8 * 40.0 * 40.0;
    const TKappaNull null = PermutationNullKappa(study, options, 0.5, asked, budget);
    EXPECT_EQ(null.Asked, 200);
    EXPECT_GE(null.Replicates, 1);
    EXPECT_LT(null.Replicates, 200);
    EXPECT_LE(null.Cells, static_cast<std::int64_t>(budget));
    EXPECT_EQ(null.Cells, static_cast<std::int64_t>(null.Alignments) * 40 * 40);
    EXPECT_EQ(static_cast<int>(null.Kappas.size()) + null.Undefined, null.Replicates);

    // Within the budget of the run: every replicate drawn.
    TNotesCounter discarded;
    const TTimedRunResult run = RunTimedStudy(study, options, discarded);
    const TKappaNull full =
        PermutationNullKappa(study, options, 0.5, asked, TimedNullCellBudget(run));
    EXPECT_EQ(full.Replicates, 200);
    EXPECT_EQ(full.Alignments, 30u);
}

// The window's Cancel sets the flag while the null draws: it stops before the next replicate.
TEST(TimedChance, NullStopsOnceCancelled) {
    const TTimedStudy study = RandomStudy(8, 10);
    const std::atomic<bool> cancelled = true;
    TNullOptions asked;
    asked.Replicates = 200;
    asked.Cancel = &cancelled;
    const TKappaNull null =
        PermutationNullKappa(study, TTimedRunOptions{}, 0.5, asked, TimedNullBaseCells);
    EXPECT_EQ(null.Replicates, 0);
    EXPECT_EQ(null.Alignments, 0u);
}

TEST(TimedChance, DerangementsAreUniformAndLeaveNothingInPlace) {
    for (std::size_t n : {2u, 3u, 4u}) {
        TUnitDraw draw(7);
        std::map<std::vector<std::size_t>, int> seen;
        const int draws = 9000;
        for (int k = 0; k < draws; ++k) {
            const std::vector<std::size_t> order = DrawDerangement(n, draw);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_NE(order[i], i);
            ++seen[order];
        }
        // 1, 2 and 9 derangements; each about equally often (4 standard deviations).
        const std::size_t expected = n == 2 ? 1 : n == 3 ? 2 : 9;
        ASSERT_EQ(seen.size(), expected) << n;
        const double mean = static_cast<double>(draws) / static_cast<double>(expected);
        for (const auto& [order, count] : seen)
            EXPECT_NEAR(count, mean, 4 * std::sqrt(mean)) << n;
    }
}

TEST(TimedChance, NullPairsEachSessionWithAnotherObserversSession) {
    // Two sessions: the only derangement swaps them, so every permutation gives one kappa.
    TTimedStudy study;
    study.Sessions = {Session("a", {"A", "A", "B"}, {"A", "A", "B"}),
                      Session("b", {"B", "B", "A"}, {"B", "B", "A"})};
    TTimedRunOptions options;
    options.Tolerance = 100;
    const TKappaNull null = TimedNull(study, options, 1.0, 30);
    ASSERT_EQ(null.Kappas.size(), 30u);
    TTimedStudy swapped = study;
    std::swap(swapped.Sessions[0].Events[1], swapped.Sessions[1].Events[1]);
    TNotesLines notes;
    const TTimedRunResult run = RunTimedStudy(swapped, options, notes);
    ASSERT_TRUE(run.Summary.Kappa.has_value());
    for (double kappa : null.Kappas)
        EXPECT_DOUBLE_EQ(kappa, *run.Summary.Kappa);
    EXPECT_DOUBLE_EQ(null.Mean, *run.Summary.Kappa);
    // The observed kappa 1 is above every permutation's: p = 1 / 31.
    EXPECT_DOUBLE_EQ(*null.PValue, 1.0 / 31.0);

    // An observed kappa no higher than the permutations' gives p = 1.
    const TKappaNull low = TimedNull(study, options, -1.0, 30);
    EXPECT_DOUBLE_EQ(*low.PValue, 1.0);

    TTimedStudy one;
    one.Sessions = {study.Sessions[0]};
    const TKappaNull none = TimedNull(one, options, 1.0, 30);
    EXPECT_EQ(none.Reason, NoOtherSessionToPair);
    EXPECT_FALSE(none.Defined);
}

TEST(TimedChance, SessionsOfOneRecordingAreNoPartnersOfEachOther) {
    // Three pairs of observers coded each of two recordings: within a recording they agree
    // completely, the recordings have nothing in common. A partner from the same recording
    // would agree completely too; every partner is from the other recording, so the null
    // stays below the observed kappa in every draw.
    TTimedStudy study;
    for (const char* recording : {"park.mp4", "yard.mp4"}) {
        const std::vector<std::string> codes = std::string(recording) == "park.mp4"
                                                   ? std::vector<std::string>{"A", "B", "A", "B"}
                                                   : std::vector<std::string>{"C", "D", "C", "D"};
        for (const char* pair : {"1+2", "1+3", "2+3"}) {
            study.Sessions.push_back(Session(std::string(recording) + " " + pair, codes, codes));
            study.Sessions.back().Recording = recording;
        }
    }
    TTimedRunOptions options;
    options.Tolerance = 0.5;
    const TKappaNull null = TimedNull(study, options, 1.0, 100);
    ASSERT_EQ(null.Kappas.size(), 100u) << null.Reason;
    EXPECT_LT(null.Percentile95, 0.0);
    EXPECT_DOUBLE_EQ(1.0 / 101.0, *null.PValue);

    // All of one recording: nothing to pair with.
    study.Sessions.resize(3);
    const TKappaNull none = TimedNull(study, options, 1.0, 100);
    EXPECT_FALSE(none.Defined);
    EXPECT_EQ(NoOtherRecordingToPair, none.Reason);
}

TEST(TimedChance, NullIsReproducibleFromItsSeed) {
    std::mt19937_64 random(3);
    TTimedStudy study;
    for (int s = 0; s < 6; ++s) {
        std::vector<std::string> codes;
        for (int k = 0; k < 30; ++k)
            codes.push_back(std::string(1, static_cast<char>('A' + random() % 4)));
        std::string name = "s";
        name += std::to_string(s);
        study.Sessions.push_back(Session(name, codes, codes));
    }
    TTimedRunOptions options;
    options.Tolerance = 3;
    const TKappaNull first = TimedNull(study, options, 1.0, 40, 11);
    const TKappaNull again = TimedNull(study, options, 1.0, 40, 11);
    const TKappaNull other = TimedNull(study, options, 1.0, 40, 12);
    EXPECT_EQ(first.Kappas, again.Kappas);
    EXPECT_NE(first.Kappas, other.Kappas);
    // Random codes of other sessions agree by chance only: far below the observed 1.
    EXPECT_LT(first.Percentile95, 0.5);
    EXPECT_DOUBLE_EQ(*first.PValue, 1.0 / 41.0);
}

TEST(TimedChance, BootstrapDrawsWholeSessions) {
    TTimedStudy study;
    study.Sessions = {Session("a", {"A", "B", "A"}, {"A", "B", "B"}),
                      Session("b", {"B", "A"}, {"B", "A"}), Session("c", {"A"}, {"B"})};
    TTimedRunOptions options;
    TNotesLines notes;
    const TTimedRunResult run = RunTimedStudy(study, options, notes);
    // Three sessions: the jackknife-t over them, no replicates drawn.
    const TKappaInterval interval = BootstrapSessions(run, {500, 0.9, 5});
    EXPECT_TRUE(interval.Defined) << interval.Reason;
    EXPECT_EQ(interval.Method, TIntervalMethod::JackknifeT);
    EXPECT_EQ(interval.Units, 3u);
    EXPECT_EQ(interval.Replicates, 0);
    EXPECT_LE(interval.Low, interval.High);

    TTimedStudy one;
    one.Sessions = {study.Sessions[0]};
    const TTimedRunResult single = RunTimedStudy(one, options, notes);
    EXPECT_EQ(BootstrapSessions(single, {500, 0.9, 5}).Reason, OneSessionNoInterval);
}

} // namespace
} // namespace varnik
