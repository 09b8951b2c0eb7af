// The permutation null of the alignment kappa: its summary figures, the arrangements it
// enumerates or draws, the p-value's forms and refusals, what it says about agreeing and
// about independent observers, its budget and its seed.

#include "core/agreement/KappaNull.h"
#include "core/base/NotesSink.h"
#include "core/run/PermutationNull.h"
#include "core/run/Road.h"
#include "core/state/AnalysisState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numeric>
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

// Opens and runs the pair (preset 0, tie rule 0); its kappa.
double RunPair(TAnalysisState& state, const std::string& codes, const TSessions& first,
               const TSessions& second) {
    EXPECT_TRUE(OpenFilePair(state, TLineList::FromText(FileText(codes, first)),
                             TLineList::FromText(FileText(codes, second)))
                    .Accepted());
    TNotesCounter notes;
    TRunResult run;
    RunAcceptedPair(state, TWeightPreset::InsertDelete2Substitute1, TAnalysisOptions{}, notes,
                    &run);
    return run.Kappa.Kappa();
}

// Runs the pair and its null.
TKappaNull NullOf(const std::string& codes, const TSessions& first, const TSessions& second,
                  TNullOptions options, double budget = NullCellBudget, double* kappa = nullptr) {
    TAnalysisState state;
    const double observed = RunPair(state, codes, first, second);
    if (kappa)
        *kappa = observed;
    return PermutationNull(state, TTieRule::SubstituteDeleteInsert, observed, options, budget);
}

// The sessions with their segments rearranged: place i (in file order, sessions one after
// the other) takes the segment at order[i]; the sessions keep their sizes.
TSessions Rearranged(const TSessions& sessions, const std::vector<std::size_t>& order) {
    std::vector<std::string> segments;
    for (const std::vector<std::string>& session : sessions)
        segments.insert(segments.end(), session.begin(), session.end());
    TSessions result = sessions;
    std::size_t i = 0;
    for (std::vector<std::string>& session : result)
        for (std::string& segment : session)
            segment = segments[order[i++]];
    return result;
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

TEST(PermutationNull, FewSegmentsEnumerateEveryArrangementForTheExactPValue) {
    // 5 segments in two sessions: 5! = 120 arrangements, at most the 200 asked, so the null
    // is the 119 other than the observed one, across sessions. Each is recomputed here as
    // the run of the pair whose file 2 has its segments so arranged.
    std::mt19937_64 random(17);
    const std::string codes = "ABC";
    const TSessions first{{"ABCAB", "CCABA", "BBACA"}, {"ACBCA", "BACAB"}};
    const TSessions second = WithSlips(random, codes, first);
    double observed = 0.0;
    const TKappaNull null = NullOf(codes, first, second, {200, 3}, NullCellBudget, &observed);
    ASSERT_TRUE(null.Defined) << null.Reason;
    EXPECT_EQ(PValueExact, null.PValueForm);
    EXPECT_EQ(119, null.Replicates);
    EXPECT_EQ(25u, null.Alignments); // each of the 5 x 5 pairings once
    std::vector<std::size_t> order(5);
    std::iota(order.begin(), order.end(), std::size_t{0});
    int atOrAbove = 0;
    double sum = 0.0;
    while (std::next_permutation(order.begin(), order.end())) {
        TAnalysisState state;
        const double kappa = RunPair(state, codes, first, Rearranged(second, order));
        atOrAbove += kappa >= observed - 1e-12 ? 1 : 0;
        sum += kappa;
    }
    EXPECT_EQ(atOrAbove, null.AtOrAbove);
    EXPECT_NEAR((1.0 + atOrAbove) / 120.0, *null.PValue, 1e-15);
    EXPECT_NEAR(sum / 119.0, null.Mean, 1e-12);

    // Fewer than 120 asked: drawn, not enumerated.
    const TKappaNull drawn = NullOf(codes, first, second, {100, 3});
    EXPECT_EQ(PValuePermutation, drawn.PValueForm);
    EXPECT_EQ(100, drawn.Replicates);
}

TEST(PermutationNull, AHandfulOfSegmentsGivesNoPValueAndSaysWhy) {
    // Every segment has codes of its own and observer 2 coded what observer 1 did: the
    // observed kappa is above every other arrangement's, yet with 4 segments (24
    // arrangements) no test is made.
    struct TCase {
        const char* Name;
        TSessions Sessions;
        int Others;
    };
    for (const TCase& c : std::vector<TCase>{{"one session", {{"AAA", "BBB", "CCC", "DDD"}}, 23},
                                             {"two sessions", {{"AAB", "BBA"}, {"CCD"}}, 5},
                                             {"two segments", {{"AA"}, {"BB"}}, 1}}) {
        const TKappaNull null = NullOf("ABCD", c.Sessions, c.Sessions, {200, 3});
        ASSERT_TRUE(null.Defined) << c.Name << ": " << null.Reason;
        EXPECT_EQ(c.Others, null.Replicates) << c.Name;
        EXPECT_EQ(0, null.AtOrAbove) << c.Name;
        EXPECT_FALSE(null.PValue) << c.Name;
        EXPECT_EQ(PValueNone, null.PValueForm) << c.Name;
        EXPECT_EQ("fewer than 5 segments: at most 24 arrangements, too few for a test",
                  null.PValueReason)
            << c.Name;
    }
    const TKappaNull single = NullOf("AB", {{"AB"}}, {{"AB"}}, {200, 3});
    EXPECT_FALSE(single.Defined);
    EXPECT_EQ(NullFewerThanTwoSegments, single.Reason);
}

TEST(PermutationNull, AnArrangementMayLeaveASegmentWithItsOwnPartner) {
    // Observer 2 coded exactly what observer 1 did, each segment codes of its own: a
    // replicate's kappa is 1 only for the identity, and a drawn arrangement keeps segment i
    // with its own partner about 1 time in n (here 6) for every i.
    const TSessions sessions{{"AA", "BB", "CC"}, {"DD", "EE", "FF"}};
    TNullOptions options{600, 4, true};
    const TKappaNull null = NullOf("ABCDEF", sessions, sessions, options);
    ASSERT_EQ(600u, null.Margins.size());
    EXPECT_EQ("segment", null.Partners);
    double agreements = 0.0, events = 0.0;
    for (const TObservedMargins& margins : null.Margins) {
        for (std::size_t c = 1; c < margins.Rows.size(); ++c)
            events += margins.Rows[c];
        agreements += 12.0 - margins.OffDiagonal; // 12 events, all paired
    }
    // Each of the 6 segments keeps its own partner with chance 1/6: 2 of 12 events agree.
    EXPECT_NEAR(2.0 / 12.0, agreements / events, 0.02);
}

TEST(PermutationNull, ThePermutationsDrawnAreUniform) {
    // Every arrangement of 3 units about 1/6 of the draws, of 4 units 1/24 (4 standard
    // deviations), fixed points allowed.
    for (const std::size_t n : {std::size_t{2}, std::size_t{3}, std::size_t{4}}) {
        TUnitDraw draw(7);
        std::map<std::vector<std::size_t>, int> seen;
        const int draws = 24000;
        for (int k = 0; k < draws; ++k)
            ++seen[DrawPermutation(n, draw)];
        const std::size_t arrangements = n == 2 ? 2 : n == 3 ? 6 : 24;
        ASSERT_EQ(arrangements, seen.size()) << n;
        const double mean = static_cast<double>(draws) / static_cast<double>(arrangements);
        for (const auto& [order, count] : seen)
            EXPECT_NEAR(count, mean, 4 * std::sqrt(mean)) << n;
    }
}

TEST(KappaNull, StudentTailMatchesTheTablesAndTheClosedForms) {
    struct TCase {
        double T;
        double Dof;
        double Tail;
    };
    const double pi = std::acos(-1.0);
    std::vector<TCase> cases{{1.812461123, 10, 0.05}, {-2.093024054, 19, 0.975}, {0.0, 7, 0.5}};
    // 1, 2 and 3 degrees of freedom have closed forms.
    for (const double t : {-3.0, -0.4, 0.7, 2.5, 12.0}) {
        const double u = t / std::sqrt(3.0);
        cases.push_back({t, 1, 0.5 - std::atan(t) / pi});
        cases.push_back({t, 2, 0.5 - t / (2.0 * std::sqrt(2.0 + t * t))});
        cases.push_back({t, 3, 0.5 - (std::atan(u) + u / (1.0 + u * u)) / pi});
    }
    for (const TCase& c : cases)
        EXPECT_NEAR(c.Tail, StudentUpperTail(c.T, c.Dof), 1e-9 * std::max(c.Tail, 1e-3))
            << c.T << " " << c.Dof;
}

TEST(PermutationNull, ABudgetBelowTheReplicatesAskedGivesTheTBasedPOrNone) {
    // 300 segments, so no pairing is kept: each replicate fills its 300 pairings anew.
    // Independent observers, so that the observed kappa lies among the replicates' and the
    // p-value is neither 0 nor 1.
    std::mt19937_64 random(5);
    const std::string codes = "ABC";
    const TSessions first = RandomSessions(random, codes, 300, 1);
    const TSessions second = RandomSessions(random, codes, 300, 1);
    const TKappaNull full = NullOf(codes, first, second, {100, 9});
    ASSERT_EQ(100, full.Replicates);
    const double perReplicate = static_cast<double>(full.Cells) / 100.0;

    double observed = 0.0;
    const TKappaNull cut = NullOf(codes, first, second, {100, 9}, 30.5 * perReplicate, &observed);
    EXPECT_EQ(100, cut.Asked);
    ASSERT_GE(cut.Replicates, 25);
    ASSERT_LE(cut.Replicates, 35);
    EXPECT_LE(static_cast<double>(cut.Cells), 30.5 * perReplicate);
    EXPECT_EQ(PValueT, cut.PValueForm);
    // Recomputed from the replicates: mean, SD (n - 1), t at (k - mean) / (sd sqrt(1 + 1/R)).
    const double r = static_cast<double>(cut.Kappas.size());
    double mean = 0.0, squares = 0.0;
    for (const double kappa : cut.Kappas)
        mean += kappa / r;
    for (const double kappa : cut.Kappas)
        squares += (kappa - mean) * (kappa - mean);
    const double t =
        (observed - mean) / (std::sqrt(squares / (r - 1.0)) * std::sqrt(1.0 + 1.0 / r));
    ASSERT_GT(*cut.PValue, 0.01);
    ASSERT_LT(*cut.PValue, 0.99);
    EXPECT_NEAR(StudentUpperTail(t, r - 1.0), *cut.PValue, 1e-12);
    // The first replicates are those of the full null: the same draws.
    EXPECT_EQ(std::vector<double>(full.Kappas.begin(), full.Kappas.begin() + cut.Replicates),
              cut.Kappas);

    const TKappaNull few = NullOf(codes, first, second, {100, 9}, 10.5 * perReplicate);
    EXPECT_TRUE(few.Defined);
    EXPECT_FALSE(few.PValue);
    EXPECT_EQ(NoPValueFewReplicates, few.PValueReason);
}

TEST(PermutationNull, AgreeingObserversStandOutAndIndependentOnesDoNot) {
    std::mt19937_64 random(11);
    const std::string codes = "ABCD";
    const TSessions first = RandomSessions(random, codes, 20, 5);
    double kappa = 0.0;
    const TKappaNull agreeing =
        NullOf(codes, first, WithSlips(random, codes, first), {200, 1}, NullCellBudget, &kappa);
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

TEST(PermutationNull, TheSameSeedGivesTheSameNull) {
    std::mt19937_64 random(5);
    const std::string codes = "ABC";
    const TSessions first = RandomSessions(random, codes, 10, 10);
    const TSessions second = WithSlips(random, codes, first);
    const TKappaNull exact = NullOf(codes, first, second, {100, 9});
    const TKappaNull again = NullOf(codes, first, second, {100, 9});
    EXPECT_EQ(exact.Kappas, again.Kappas);
    EXPECT_EQ(exact.PValue, again.PValue);
    EXPECT_NE(exact.Mean, NullOf(codes, first, second, {100, 10}).Mean);
}

// A caller's cancel flag is looked at before every replicate, drawn or enumerated: once set,
// the null stops.
TEST(PermutationNull, ACancelFlagSetStopsTheReplicates) {
    std::mt19937_64 random(5);
    const std::string codes = "ABC";
    for (const int sessions : {10, 1}) { // 100 segments drawn, 5 enumerated
        const TSessions first = RandomSessions(random, codes, sessions, sessions == 1 ? 5 : 10);
        const TSessions second = WithSlips(random, codes, first);
        for (const bool cancelled : {false, true}) {
            SCOPED_TRACE(testing::Message() << sessions << " sessions, cancelled " << cancelled);
            const std::atomic<bool> flag = cancelled;
            TNullOptions options{200, 9, true};
            options.Cancel = &flag;
            const TKappaNull null = NullOf(codes, first, second, options);
            EXPECT_EQ(null.Replicates, cancelled ? 0 : sessions == 1 ? 119 : 200);
            // Drawn replicates are kept for a pooled null, enumerated ones never.
            EXPECT_EQ(null.Margins.size(), cancelled || sessions == 1 ? 0u : 200u);
            EXPECT_EQ(null.Defined, !cancelled);
        }
    }
}

} // namespace
} // namespace varnik
