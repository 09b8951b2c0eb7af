// The permutation null of the alignment kappa: its summary figures, where a segment's
// partner may come from, what it says about agreeing and about independent observers, the
// pool of a large pair, and its seed.

#include "core/agreement/KappaNull.h"
#include "core/base/NotesSink.h"
#include "core/run/PermutationNull.h"
#include "core/run/Road.h"
#include "core/state/AnalysisState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace varnik {
namespace {

// A session is its segments, a segment its codes as letters ("AAB").
using TSessions = std::vector<std::vector<std::string>>;

std::string FileText(const std::string& codes, const TSessions& sessions) {
    std::string text = "Event";
    for (const char code : codes)
        text += std::string(" ") + code;
    text += " ;\n";
    for (const std::vector<std::string>& session : sessions) {
        for (std::size_t g = 0; g < session.size(); ++g) {
            for (const char code : session[g])
                text += std::string(1, code) + " ";
            text += g + 1 == session.size() ? "/\n" : ";\n";
        }
    }
    return text;
}

// Runs the pair (preset 0, tie rule 0) and its null.
TKappaNull NullOf(const std::string& codes, const TSessions& first, const TSessions& second,
                  TNullOptions options, std::size_t budget = 0, double* kappa = nullptr) {
    TAnalysisState state;
    EXPECT_TRUE(OpenFilePair(state, TLineList::FromText(FileText(codes, first)),
                             TLineList::FromText(FileText(codes, second)))
                    .Accepted());
    TNotesCounter notes;
    TRunResult run;
    RunAcceptedPair(state, TWeightPreset::InsertDelete2Substitute1, TAnalysisOptions{}, notes,
                    &run);
    const double observed = run.Kappa.Kappa();
    if (kappa)
        *kappa = observed;
    return PermutationNull(state, TTieRule::SubstituteDeleteInsert, observed, options, budget);
}

// Random sessions: letters from codes, segments of 8 to 20 events.
TSessions RandomSessions(std::mt19937_64& random, const std::string& codes, int sessions,
                         int segments) {
    TSessions all(static_cast<std::size_t>(sessions));
    for (std::vector<std::string>& session : all) {
        for (int g = 0; g < segments; ++g) {
            std::string segment(8 + random() % 13, ' ');
            for (char& code : segment)
                code = codes[random() % codes.size()];
            session.push_back(segment);
        }
    }
    return all;
}

// Observer 2 sees what observer 1 saw, but codes one event in ten differently.
TSessions WithSlips(std::mt19937_64& random, const std::string& codes, TSessions sessions) {
    for (std::vector<std::string>& session : sessions)
        for (std::string& segment : session)
            for (char& code : segment)
                if (random() % 10 == 0)
                    code = codes[random() % codes.size()];
    return sessions;
}

TEST(KappaNull, SummaryCountsTiesAgainstTheKappaAndAddsOneToBothSides) {
    struct TCase {
        double Observed;
        int AtOrAbove;
        double PValue;
    };
    const std::vector<double> kappas{0.4, 0.1, 0.3, 0.2}; // unsorted on purpose
    for (const TCase& c : std::vector<TCase>{
             {0.3, 2, 3.0 / 5.0}, {0.5, 0, 1.0 / 5.0}, {0.05, 4, 5.0 / 5.0}, {0.4, 1, 2.0 / 5.0}}) {
        TKappaNull null;
        SummariseNull(kappas, c.Observed, null);
        EXPECT_TRUE(null.Defined);
        EXPECT_EQ(c.AtOrAbove, null.AtOrAbove) << c.Observed;
        EXPECT_DOUBLE_EQ(c.PValue, *null.PValue) << c.Observed;
        EXPECT_DOUBLE_EQ(0.25, null.Mean);
        EXPECT_DOUBLE_EQ((c.Observed - 0.25) / 0.75, *null.Rescaled);
        // Type 7: h = 3 * 0.95 = 2.85, between 0.3 and 0.4.
        EXPECT_NEAR(0.385, null.Percentile95, 1e-15);
    }
    TKappaNull none;
    SummariseNull({}, 0.3, none);
    EXPECT_FALSE(none.Defined);
    EXPECT_EQ(NullEveryReplicateUndefined, none.Reason);
    TKappaNull undefinedKappa;
    SummariseNull(kappas, std::nullopt, undefinedKappa);
    EXPECT_TRUE(undefinedKappa.Defined);
    EXPECT_FALSE(undefinedKappa.PValue);
    EXPECT_FALSE(undefinedKappa.Rescaled);
}

TEST(PermutationNull, APartnerNeverComesFromTheSegmentsOwnSessionOrIsTheSegmentItself) {
    // Observer 2 coded exactly what observer 1 did; every session (first case) or segment
    // (second) has codes of its own, so only a partner from elsewhere shares no code, and
    // every null replicate has no agreement at all: a kappa below 0.
    const TSessions bySession{{"AAB", "BAB"}, {"CCD", "DDC"}, {"EEF", "FEF"}};
    const TSessions bySegment{{"AAA", "BBB", "CCC", "DDD"}};
    struct TCase {
        const char* Name;
        std::string Codes;
        TSessions Sessions;
        const char* Partners;
    };
    for (const TCase& c : std::vector<TCase>{{"sessions", "ABCDEF", bySession, "session"},
                                             {"one session", "ABCD", bySegment, "segment"}}) {
        const TKappaNull null = NullOf(c.Codes, c.Sessions, c.Sessions, {200, 3});
        ASSERT_TRUE(null.Defined) << c.Name << ": " << null.Reason;
        EXPECT_EQ(c.Partners, null.Partners) << c.Name;
        EXPECT_LT(null.Percentile95, 0.0) << c.Name;
        EXPECT_DOUBLE_EQ(1.0 / 201.0, *null.PValue) << c.Name;
        EXPECT_FALSE(null.FromPool);
        EXPECT_EQ(200u * (c.Sessions.size() == 1 ? 4u : 6u), null.Alignments);
    }
    const TKappaNull single = NullOf("AB", {{"AB"}}, {{"AB"}}, {200, 3});
    EXPECT_FALSE(single.Defined);
    EXPECT_EQ(NullFewerThanTwoSegments, single.Reason);
}

TEST(PermutationNull, AgreeingObserversStandOutAndIndependentOnesDoNot) {
    std::mt19937_64 random(11);
    const std::string codes = "ABCD";
    const TSessions first = RandomSessions(random, codes, 20, 5);
    double kappa = 0.0;
    const TKappaNull agreeing =
        NullOf(codes, first, WithSlips(random, codes, first), {200, 1}, 0, &kappa);
    ASSERT_TRUE(agreeing.Defined);
    EXPECT_LT(*agreeing.PValue, 0.01);
    EXPECT_GT(agreeing.Mean, 0.05); // the alignment finds agreement between unrelated sequences
    EXPECT_GT(kappa, agreeing.Percentile95);
    EXPECT_GT(*agreeing.Rescaled, 0.5);

    // Independent observers: the rescaled kappa scatters around 0, p mostly above 0.05.
    int small = 0;
    double rescaled = 0.0;
    constexpr int Pairs = 20;
    for (int i = 0; i < Pairs; ++i) {
        const TKappaNull null = NullOf(codes, RandomSessions(random, codes, 8, 3),
                                       RandomSessions(random, codes, 8, 3), {200, 5});
        small += *null.PValue <= 0.05 ? 1 : 0;
        rescaled += *null.Rescaled;
    }
    EXPECT_LE(small, 4);
    EXPECT_NEAR(0.0, rescaled / Pairs, 0.05);
}

TEST(PermutationNull, ALargePairDrawsFromAPoolAndTheSameSeedGivesTheSameNull) {
    std::mt19937_64 random(5);
    const std::string codes = "ABC";
    const TSessions first = RandomSessions(random, codes, 10, 10);
    const TSessions second = WithSlips(random, codes, first);
    const TKappaNull exact = NullOf(codes, first, second, {100, 9});
    EXPECT_FALSE(exact.FromPool);
    // 100 segments: a pool of 300 gives every segment 3 pairings, one of 60 not every one.
    for (const std::size_t budget : {std::size_t{300}, std::size_t{60}}) {
        const TKappaNull pooled = NullOf(codes, first, second, {100, 9}, budget);
        EXPECT_TRUE(pooled.FromPool) << budget;
        EXPECT_EQ(budget, pooled.Alignments);
        EXPECT_NEAR(exact.Mean, pooled.Mean, 0.03) << budget;
    }
    const TKappaNull again = NullOf(codes, first, second, {100, 9});
    EXPECT_EQ(exact.Mean, again.Mean);
    EXPECT_EQ(exact.Percentile95, again.Percentile95);
    EXPECT_NE(exact.Mean, NullOf(codes, first, second, {100, 10}).Mean);
}

// The standard deviation of the kept replicates' kappas.
double ReplicateDeviation(const TKappaNull& null, int k) {
    std::vector<double> kappas;
    for (const TObservedMargins& margins : null.Margins)
        kappas.push_back(FitKappaToMargins(margins, k).Kappa());
    double mean = 0.0;
    for (const double kappa : kappas)
        mean += kappa / static_cast<double>(kappas.size());
    double squares = 0.0;
    for (const double kappa : kappas)
        squares += (kappa - mean) * (kappa - mean);
    return std::sqrt(squares / static_cast<double>(kappas.size() - 1));
}

TEST(PermutationNull, APoolSmallerThanThePairKeepsTheSpreadOfWholeReplicates) {
    // 100 segments: every replicate aligned anew, against a pool of 25 pairings whose
    // resamples are scaled from 25 pairings to 100.
    std::mt19937_64 random(21);
    const std::string codes = "ABC";
    const TSessions first = RandomSessions(random, codes, 10, 10);
    const TSessions second = WithSlips(random, codes, first);
    TNullOptions options{400, 4, true};
    const TKappaNull exact = NullOf(codes, first, second, options, 100 * 400);
    const TKappaNull pooled = NullOf(codes, first, second, options, 25);
    ASSERT_FALSE(exact.FromPool);
    ASSERT_TRUE(pooled.FromPool);
    const double exactDeviation = ReplicateDeviation(exact, 3);
    const double pooledDeviation = ReplicateDeviation(pooled, 3);
    EXPECT_GT(pooledDeviation, 0.7 * exactDeviation);
    EXPECT_LT(pooledDeviation, 1.4 * exactDeviation);
    // The pool's error: about sqrt(100 / 25) = 2 replicate deviations.
    ASSERT_TRUE(pooled.PoolStandardError);
    EXPECT_NEAR(2.0 * pooledDeviation, *pooled.PoolStandardError, 0.05 * pooledDeviation);
    EXPECT_NEAR(exact.Mean, pooled.Mean, 3.0 * *pooled.PoolStandardError);
    EXPECT_FALSE(exact.PoolStandardError);
}

TEST(PermutationNull, ThePoolOfALargePairIsSizedByTheCellsItsFillCosts) {
    // 30 sessions of 10 segments of 100 events: 300 segments of 10,000 cells, so the
    // default pool holds 3,000,000 / 10,000 = 300 pairings, one a segment.
    std::mt19937_64 random(8);
    const std::string codes = "ABCD";
    TSessions first(30);
    for (std::vector<std::string>& session : first)
        for (int g = 0; g < 10; ++g) {
            std::string segment(100, ' ');
            for (char& code : segment)
                code = codes[random() % codes.size()];
            session.push_back(segment);
        }
    const TKappaNull null = NullOf(codes, first, first, {200, 1});
    EXPECT_TRUE(null.FromPool);
    EXPECT_EQ(300u, null.Alignments);
    EXPECT_DOUBLE_EQ(1.0 / 201.0, *null.PValue);
}

// A caller's cancel flag is looked at before every replicate and pooled pairing: once set, the
// null stops, with or without a pool.
TEST(PermutationNull, ACancelFlagSetStopsTheReplicates) {
    std::mt19937_64 random(5);
    const std::string codes = "ABC";
    const TSessions first = RandomSessions(random, codes, 10, 10);
    const TSessions second = WithSlips(random, codes, first);
    for (const std::size_t budget : {std::size_t{0}, std::size_t{60}}) {
        for (const bool cancelled : {false, true}) {
            SCOPED_TRACE(testing::Message() << "pool " << budget << ", cancelled " << cancelled);
            const std::atomic<bool> flag = cancelled;
            TNullOptions options{100, 9, true};
            options.Cancel = &flag;
            const TKappaNull null = NullOf(codes, first, second, options, budget);
            EXPECT_EQ(null.Margins.size(), cancelled ? 0u : 100u);
            EXPECT_EQ(null.Defined, !cancelled);
        }
    }
}

} // namespace
} // namespace varnik
