// The run over a timed study: the worked example of docs/timed.md line by line; with a
// tolerance beyond every session, the Notes of the segment run over the same pair cut into one
// segment per session; the figures for choosing the tolerance; the scan; refused input.

#include "core/base/Errors.h"
#include "core/input/TokenReader.h"
#include "core/run/Road.h"
#include "core/run/TimedRun.h"
#include "core/state/AnalysisState.h"
#include "tests/support/EventText.h"
#include "tests/support/OpenFromPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace varnik {
namespace {

using TLines = std::vector<std::string>;

// Turns code and onset pairs into events in the order given. Nothing is sorted here, so callers
// list the onsets in ascending order, since a run refuses a session whose events go back in time.
std::vector<TTimedEvent> Events(const std::vector<std::pair<std::string, double>>& events) {
    std::vector<TTimedEvent> out;
    for (const auto& [code, onset] : events)
        out.push_back({code, onset, std::nullopt, "", {}});
    return out;
}

// The example of docs/timed.md.
TTimedStudy WorkedExample() {
    TTimedStudy study;
    // The codes are declared B before A while the matrix expected of this study lists A first, so
    // the example also shows that the table does not follow the order of declaration.
    study.Codes = {"B", "A"};
    TTimedSession one;
    one.Name = "<one>";
    // At a tolerance of 2 s, A 1.0 meets A 1.5, B 4.0 meets A 4.5 and A 8.0 meets A 10.0, a
    // difference of exactly 2 that still counts as within. A 12.5 and A 15.0 are 2.5 s apart and
    // both stay unpaired.
    one.Events[0] = Events({{"A", 1.0}, {"B", 4.0}, {"A", 8.0}, {"A", 12.5}});
    one.Events[1] = Events({{"A", 1.5}, {"A", 4.5}, {"A", 10.0}, {"A", 15.0}});
    TTimedSession two;
    two.Name = "<two>";
    // Sixteen events, B at even and A at odd seconds, the same for both observers: 8 agreements on
    // each code, with every onset difference 0.
    for (int k = 0; k < 16; ++k) {
        const std::string code = k % 2 == 0 ? "B" : "A";
        two.Events[0].push_back({code, static_cast<double>(k), std::nullopt, "", {}});
        two.Events[1].push_back({code, static_cast<double>(k), std::nullopt, "", {}});
    }
    // The tail brings the disagreements of this session: A 20.0 against B 20.5, B 25.0 against A
    // 25.0, and A 30.0 with no event of observer 2 near enough.
    for (auto& e : Events({{"A", 20.0}, {"B", 25.0}, {"A", 30.0}}))
        two.Events[0].push_back(e);
    for (auto& e : Events({{"B", 20.5}, {"A", 25.0}}))
        two.Events[1].push_back(e);
    study.Sessions = {one, two};
    return study;
}

// The settings the expected Notes depend on. A changed tolerance, weight preset or separator
// changes the lines and figures of the worked example, and the other tests start from these
// options too.
TTimedRunOptions ExampleOptions() {
    TTimedRunOptions options;
    options.Tolerance = 2.0;
    options.Preset = TWeightPreset::InsertDelete2Substitute1;
    options.Analysis.ShowAlign = true;
    options.Analysis.ShowKappaTable = true;
    options.Analysis.DecimalSeparator = ",";
    return options;
}

TEST(TimedRun, WorkedExampleAsWorkedByHand) {
    TNotesLines notes;
    const TTimedRunResult run = RunTimedStudy(WorkedExample(), ExampleOptions(), notes);
    // In the middle line of an alignment "|" marks equal codes, ":" a substitution and a blank a
    // gap. With insertion and deletion costing 2 and substitution 1, the GLD of <one> is 1 + 2 x 2
    // = 5 and that of <two> is 2 x 1 + 2 = 4. The matrix adds up both sessions, with observer 1 in
    // the rows and "-" for a missing partner: B against A is 2, one from each session.
    const TLines expected{
        "",
        "Alignment <one>.1.<one>",
        "ABA-A",
        "|:|  ",
        "AAAA-",
        "LCS = 3",
        "GLD = 5",
        "",
        "Alignment <two>.1.<two>",
        "BABABABABABABABAABA",
        "||||||||||||||||:: ",
        "BABABABABABABABABA-",
        "LCS = 18",
        "GLD = 4",
        "",
        "Agreement matrix",
        " \t-\tA\tB",
        "-\t0\t1\t0",
        "A\t2\t10\t1",
        "B\t0\t2\t8",
        "Kappa = 0,55",
    };
    EXPECT_EQ(notes.Lines, expected);
    EXPECT_TRUE(notes.NotesChanged);
    ASSERT_TRUE(run.Kappa.Defined());
    // Observed and Expected are disagreements, not agreements: of the 24 cells tallied 18 lie on
    // the diagonal, which leaves 3 substitutions and 3 gaps. Kappa is 1 - 6 / 13.251 = 0.547,
    // printed as 0,55.
    EXPECT_DOUBLE_EQ(run.Kappa.Observed, 6.0);
    EXPECT_NEAR(run.Kappa.Expected, 13.2510, 5e-4);
    EXPECT_EQ(run.Kappa.Iterations, 3);

    // Paired: 3 + 18 pairs of 8 + 37 events; onset differences 0.5, 0.5, 2 and 16 zeros, 0.5
    // and 0.
    EXPECT_EQ(run.Onsets.Events, 45);
    EXPECT_EQ(run.Onsets.PairedEvents, 42);
    EXPECT_DOUBLE_EQ(run.Onsets.ProportionPaired, 42.0 / 45.0);
    ASSERT_TRUE(run.Onsets.MedianDifference && run.Onsets.Percentile95Difference);
    // 17 of the 21 differences are 0, so the 11th in order is 0 as well.
    EXPECT_DOUBLE_EQ(*run.Onsets.MedianDifference, 0.0);
    // 21 sorted differences, h = 20 x 0.95 = 19: the 20th, 0.5.
    EXPECT_DOUBLE_EQ(*run.Onsets.Percentile95Difference, 0.5);
    ASSERT_EQ(run.Sessions.size(), 2u);
    EXPECT_EQ(run.Sessions[0].Gld, 5);
    EXPECT_EQ(run.Sessions[0].Counts.At(2, 1), 1); // B of observer 1 against A of observer 2
    // The figures of a session come from its own pairs alone: 0.5, 0.5 and 2 have the median 0.5.
    EXPECT_DOUBLE_EQ(*run.Sessions[0].Onsets.MedianDifference, 0.5);
}

// The quantile lies at position (n - 1) x P of the sorted values, counted from 0, with linear
// interpolation between neighbours. For 0 to 4 and P = 0.95 that is 4 x 0.95 = 3.8, so 3 + 0.8 x
// (4 - 3) = 3.8. The cases 4, 1 and 5, 1, 3 show that the input need not be sorted.
TEST(TimedRun, QuantilesInterpolateBetweenOrderStatistics) {
    struct TCase {
        std::vector<double> Values;
        double P;
        double Expected;
    };
    const std::vector<TCase> cases{
        {{3.0}, 0.5, 3.0},     {{4.0, 1.0}, 0.5, 2.5}, {{0, 1, 2, 3, 4}, 0.95, 3.8},
        {{5, 1, 3}, 0.0, 1.0}, {{5, 1, 3}, 1.0, 5.0},
    };
    // Each case is copied, so the call gets a vector of its own, whatever it does to the order of
    // the values.
    for (TCase c : cases) {
        const auto q = Quantile(c.Values, c.P);
        ASSERT_TRUE(q.has_value());
        EXPECT_NEAR(*q, c.Expected, 1e-12);
    }
    // No values give no quantile rather than a 0 that could be taken for a measured difference.
    std::vector<double> none;
    EXPECT_FALSE(Quantile(none, 0.5).has_value());
}

// Each file's sessions of the accepted pair: its label and its codes, every segment joined.
struct TWholeSession {
    std::string Label;
    std::vector<std::string> Codes;
};

// Reads file f, 1 or 2, through the segment reader and joins the segments of a session until the
// reader reports its end. Both loops test after reading, so at least one segment is read and one
// session returned. The code table must already be filled, as it is once a pair has been accepted.
std::vector<TWholeSession> SessionsOf(TAnalysisState& state, int f) {
    std::vector<TWholeSession> sessions;
    ResetReader(state, f, true);
    do {
        TWholeSession session;
        do {
            ReadSegment(state, f);
            // The end flags of segment and session are cleared here by the caller, before the next
            // read. The session flag is cleared only after the inner loop has tested it.
            state.SegmentEnded[f] = false;
            // Sequences is read from index 1 and holds code numbers counted from 1, while the rows
            // of CodeTable count from 0, hence the - 1.
            for (int k = 1; k <= state.SequenceLength[f]; ++k)
                session.Codes.push_back(
                    state.CodeTable[static_cast<std::size_t>(state.Sequences[f][k] - 1)].Code);
        } while (!state.SessionEnded[f]);
        state.SessionEnded[f] = false;
        session.Label = state.SessionLabel[f];
        sessions.push_back(std::move(session));
    } while (!state.FileExhausted[f]);
    return sessions;
}

// Writes an event file as text: the declaration of the codes, then one line per session closed by
// "/". Codes A and B with a session <one> of A B give "Event (A B) ;" and "<one> A B /". Labels
// come from a separate list, matched by position, so it must be at least as long as the sessions.
std::string OneSegmentPerSession(const std::vector<std::string>& codes,
                                 const std::vector<TWholeSession>& sessions,
                                 const std::vector<TWholeSession>& labels) {
    std::string text = "Event (";
    for (std::size_t k = 0; k < codes.size(); ++k)
        text += (k > 0 ? " " : "") + codes[k];
    text += ") ;\n";
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        text += labels[s].Label;
        for (const std::string& code : sessions[s].Codes)
            text += " " + code;
        text += " /\n";
    }
    return text;
}

TEST(TimedRun, ToleranceBeyondTheSessionsGivesTheSegmentRunOfOneSegmentPerSession) {
    auto state = std::make_unique<TAnalysisState>();
    const std::string dir = VARNIK_EXAMPLES_DIR;
    ASSERT_TRUE(testing_support::OpenFilePairFromPaths(*state, dir + "/observer1.qvf",
                                                       dir + "/observer2.qvf")
                    .Accepted());
    std::vector<std::string> codes;
    for (const TCodeRow& row : state->CodeTable)
        codes.push_back(row.Code);
    const std::vector<TWholeSession> first = SessionsOf(*state, 1);
    const std::vector<TWholeSession> second = SessionsOf(*state, 2);
    // Must hold before going on: the loops below index both lists by the sessions of file 1.
    ASSERT_EQ(first.size(), second.size());

    // The same events, one second apart, under file 1's session labels.
    TTimedStudy study;
    study.Codes = codes;
    for (std::size_t s = 0; s < first.size(); ++s) {
        TTimedSession& session = study.Sessions.emplace_back();
        session.Name = first[s].Label;
        for (int f = 0; f < 2; ++f) {
            const auto& events = (f == 0 ? first : second)[s].Codes;
            for (std::size_t k = 0; k < events.size(); ++k)
                session.Events[static_cast<std::size_t>(f)].push_back(
                    {events[k], static_cast<double>(k), std::nullopt, "", {}});
        }
    }
    for (int preset = 0; preset < 4; ++preset) {
        for (int rule = 0; rule < 4; ++rule) {
            TTimedRunOptions options;
            // The onsets are event positions in seconds, so 1e7 exceeds any difference between
            // them and time rules out no pair. What remains is the plain alignment of the two code
            // sequences.
            options.Tolerance = 1e7;
            options.Preset = *WeightPresetFromNumber(preset);
            options.Analysis.TieRule = *TieRuleFromNumber(rule);
            options.Analysis.ShowAlign = true;
            options.Analysis.ShowKappaTable = true;
            options.Analysis.OutputWidth = 7;
            TNotesLines timed;
            RunTimedStudy(study, options, timed);

            // A new state for each combination, so that no counts of an earlier preset or rule
            // enter the comparison.
            auto classicState = std::make_unique<TAnalysisState>();
            ASSERT_TRUE(
                OpenFilePair(*classicState,
                             testing_support::LinesOf({OneSegmentPerSession(codes, first, first)}),
                             testing_support::LinesOf({OneSegmentPerSession(codes, second, first)}))
                    .Accepted());
            TNotesLines classic;
            RunAcceptedPair(*classicState, options.Preset, options.Analysis, classic);
            ASSERT_EQ(timed.Lines, classic.Lines) << "preset " << preset << ", rule " << rule;
        }
    }
}

TEST(TimedRun, ScanGivesTheKappaOfEachTolerance) {
    const TTimedStudy study = WorkedExample();
    const std::vector<TToleranceScanPoint> points =
        ScanTolerances(study, ExampleOptions(), {2.0, 1.0, 0.0});
    ASSERT_EQ(points.size(), 3u);
    // The scan's text has a decimal point although the options ask for a comma, which the Notes of
    // the run do use. The points come back in the order of the tolerances asked, here descending.
    EXPECT_EQ(points[0].KappaText, "0.55");
    EXPECT_EQ(points[0].Pairs, 21);
    // At 1 s the pair 8 s / 10 s is lost; at 0 s every pair but the 16 at equal onsets and the
    // B at 25 s against A at 25 s.
    EXPECT_EQ(points[1].Pairs, 20);
    EXPECT_EQ(points[2].Pairs, 17);
    // A scan must agree with a full run at the same tolerance. The kappas are compared as
    // optionals, so one that is undefined has to be undefined in both.
    for (const TToleranceScanPoint& p : points) {
        TNotesLines notes;
        TTimedRunOptions options = ExampleOptions();
        options.Tolerance = p.Tolerance;
        const TTimedRunResult run = RunTimedStudy(study, options, notes);
        EXPECT_EQ(p.Kappa, run.Summary.Kappa) << p.Tolerance;
    }
}

// An ethogram of 104 behaviours of which the sessions use two: the figures of the study whose
// ethogram holds only those two, bit for bit, and its code table.
TEST(TimedRun, UnusedBehavioursOfALargeEthogramChangeNoFigure) {
    TTimedStudy large = WorkedExample();
    for (int k = 0; k < 102; ++k)
        large.Codes.push_back("unused" + std::to_string(k));
    TTimedRunOptions options = ExampleOptions();
    options.Analysis.ShowKappaTable = false;
    TNotesLines largeNotes;
    TNotesLines smallNotes;
    const TTimedRunResult got = RunTimedStudy(large, options, largeNotes);
    const TTimedRunResult expected = RunTimedStudy(WorkedExample(), options, smallNotes);
    EXPECT_EQ(got.Codes, expected.Codes);
    EXPECT_EQ(largeNotes.Lines, smallNotes.Lines);
    EXPECT_EQ(got.Kappa.Observed, expected.Kappa.Observed);
    EXPECT_EQ(got.Kappa.Expected, expected.Kappa.Expected);
    EXPECT_EQ(got.Kappa.Iterations, expected.Kappa.Iterations);
    EXPECT_EQ(got.Summary.Kappa, expected.Summary.Kappa);
    EXPECT_EQ(got.Summary.Se, expected.Summary.Se);
    EXPECT_EQ(got.Summary.ConvergedKappa, expected.Summary.ConvergedKappa);
    EXPECT_EQ(got.Summary.CohenKappaPaired, expected.Summary.CohenKappaPaired);
    EXPECT_EQ(got.Summary.N, expected.Summary.N);
    for (const std::string& code : {std::string("A"), std::string("B")}) {
        // Finds a code's figures by name, whatever its row. The -1 cannot be a real count, so a
        // code missing from one run is not mistaken for one without agreements.
        const auto row = [&](const TTimedRunResult& run) {
            for (const TCodeAgreement& c : run.Summary.Codes)
                if (c.Code == code)
                    return std::make_pair(c.Agreements, c.SpecificAgreement);
            return std::make_pair(std::int64_t{-1}, std::optional<double>());
        };
        EXPECT_EQ(row(got), row(expected)) << code;
    }
}

// Forty codes, each coded by both observers, every fifth confused with the next: a table
// beyond an event file's 25 codes is aligned, tallied, printed and fitted.
TEST(TimedRun, FortyCodesAreAlignedTalliedAndFitted) {
    constexpr int codes = 40;
    TTimedStudy study;
    TTimedSession& session = study.Sessions.emplace_back();
    session.Name = "s";
    std::vector<std::string> names;
    for (int c = 0; c < codes; ++c) {
        // The names run from c100 to c139, all of the same length, so order by name, by number and
        // by first appearance is the same. The indices into Counts below rest on that order.
        std::string& name = names.emplace_back(1, 'c');
        name += std::to_string(100 + c);
    }
    for (int round = 0; round < 3; ++round) {
        for (std::size_t c = 0; c < names.size(); ++c) {
            // Neighbouring codes are 2 s apart and observer 2 is 0.25 s late, so within the
            // tolerance of 0.5 an event has exactly one candidate: the next nearest is 1.75 s
            // away. The alignment is therefore forced and the counts can be stated in advance.
            const double onset = 100.0 * round + 2.0 * static_cast<double>(c);
            // Positions 4, 9 and so on to 39 are confused, 8 in a round and 24 in all. The
            // remainder wraps the last one, 39, round to position 0.
            const std::string& second = c % 5 == 4 ? names[(c + 1) % names.size()] : names[c];
            session.Events[0].push_back({names[c], onset, std::nullopt, "", {}});
            session.Events[1].push_back({second, onset + 0.25, std::nullopt, "", {}});
        }
    }
    TTimedRunOptions options = ExampleOptions();
    options.Analysis.ShowAlign = false;
    options.Tolerance = 0.5;
    TNotesLines notes;
    const TTimedRunResult run = RunTimedStudy(study, options, notes);
    ASSERT_EQ(run.CodeCount, codes);
    // LCS, GLD, then the matrix (an empty line, its title, its heading and 41 rows), the kappa.
    ASSERT_EQ(notes.Lines.size(), 2u + 3u + codes + 1u + 1u);
    // The LCS line counts pairs, confused ones included: 120, though only 96 have equal codes. The
    // GLD is the 24 substitutions at a cost of 1, with no gaps.
    EXPECT_EQ(notes.Lines[0], "LCS = 120");
    EXPECT_EQ(notes.Lines[1], "GLD = 24");
    EXPECT_EQ(notes.Lines[3], "Agreement matrix");
    // A column heading shows only the first character of a code, so c100 and c101 both appear as
    // "c".
    EXPECT_EQ(notes.Lines[4].substr(0, 7), " \t-\tc\tc");
    for (int c = 1; c <= codes; ++c) {
        const bool confused = (c - 1) % 5 == 4;
        EXPECT_EQ(run.Counts[c][c], confused ? 0 : 3) << c;
        // Row and column 0 belong to the gap, so codes count from 1 and c % codes + 1 is the code
        // after c. For c = 5 the 3 confusions are in Counts[5][6], for c = 40 in Counts[40][1].
        EXPECT_EQ(run.Counts[c][c % codes + 1], confused ? 3 : 0) << c;
    }
    EXPECT_TRUE(run.Kappa.Defined());
    EXPECT_EQ(run.Summary.N, 120);
    EXPECT_EQ(run.Summary.Agreements, 96);
    EXPECT_EQ(run.Summary.Codes.size(), static_cast<std::size_t>(codes));
    EXPECT_EQ(notes.Lines.back(), "Kappa = " + FormatKappa(run.Kappa.Kappa(), ","));
    EXPECT_GT(run.Kappa.Kappa(), 0.75);
}

TEST(TimedRun, RefusesWhatCannotBeAligned) {
    TNotesLines notes;
    TTimedStudy backwards = WorkedExample();
    // Observer 2's events now begin at 9.0 and 1.5, so the second one lies before the first.
    std::swap(backwards.Sessions[0].Events[1][0], backwards.Sessions[0].Events[1][1]);
    backwards.Sessions[0].Events[1][0].Onset = 9.0;
    EXPECT_THROW(
        {
            try {
                RunTimedStudy(backwards, ExampleOptions(), notes);
            } catch (const VarnikError& e) {
                // The message names the session and counts observers from 1, although Events is
                // indexed from 0.
                EXPECT_STREQ(e.what(), "Session <one>: observer 2's events are not in order of "
                                       "onset");
                // Thrown again after the text is checked, because the EXPECT_THROW around it has
                // to see the exception and its type.
                throw;
            }
        },
        VarnikError);

    TTimedRunOptions negative = ExampleOptions();
    negative.Tolerance = -0.5;
    EXPECT_THROW(RunTimedStudy(WorkedExample(), negative, notes), RangeError);

    // Every pair one code matched with itself: no kappa line, the reason kept.
    TTimedStudy same;
    TTimedSession& s = same.Sessions.emplace_back();
    s.Name = "x";
    s.Events[0] = Events({{"A", 1.0}});
    s.Events[1] = Events({{"A", 1.0}});
    TNotesLines sameNotes;
    const TTimedRunResult run = RunTimedStudy(same, ExampleOptions(), sameNotes);
    // No disagreement is observed, and with a single code none is expected either, so kappa would
    // be 1 - 0 / 0.
    EXPECT_FALSE(run.Kappa.Defined());
    EXPECT_FALSE(run.Summary.Kappa.has_value());
    // The last line is the matrix row of A, with no gap and one agreement, which shows that
    // nothing was printed after the table.
    EXPECT_EQ(sameNotes.Lines.back(), "A\t0\t1");
}

} // namespace
} // namespace varnik
