// The alignment run over two opened files: how segments are paired, how the run ends, what
// it writes at the end, and how it fails on files the check pass would not accept.

#include "core/agreement/Agreement.h"
#include "core/align/Abbreviations.h"
#include "core/align/Weights.h"
#include "core/base/Errors.h"
#include "core/input/TokenReader.h"
#include "core/run/AlignmentRun.h"
#include "core/run/Road.h"
#include "core/state/AnalysisState.h"
#include "tests/support/EventText.h"
#include "tests/support/ThrowsWithText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace varnik {
namespace {

using testing_support::LinesOf;
using testing_support::Repeat;
using TLines = std::vector<std::string>;

// Runs RunAlignment over small pairs held in memory and compares the Notes lines, the state left
// behind and the optional results with figures worked by hand. A test first opens its pair, which
// fills the state's code table and keeps both files' data, then sets the weights, then runs; the
// run reads and changes that same state, so the order matters. Pairs the check pass rejects are
// run too, to pin down how a run stops half way. One test feeds 1500 generated pairs through the
// same path and checks the number of lines alone, and the last one calls ReadSegment without a run
// around it.
TAnalysisOptions Options(bool showAlign, bool showKappaTable) {
    TAnalysisOptions options;
    options.ShowAlign = showAlign;
    options.ShowKappaTable = showKappaTable;
    return options;
}

// Opens a pair; accepted says whether the check pass must accept it. The code table is
// filled either way (a run on unchecked files is what some tests want).
void Open(TAnalysisState& state, const TLines& file1, const TLines& file2, bool accepted = true) {
    // A failed ASSERT leaves this helper only: the calling test goes on, with the weights not yet
    // set.
    ASSERT_EQ(accepted, OpenFilePair(state, LinesOf(file1), LinesOf(file2)).Accepted());
    // CodeCount comes from the opened pair, so the weights must follow it. The GLD figures below
    // rest on this preset: a substitution costs 1, an insertion or deletion 2.
    ApplyWeightPreset(state.DistanceWeights, state.CodeCount,
                      TWeightPreset::InsertDelete2Substitute1);
    CaptureAbbreviations(state);
}

TLines LinesStartingWith(const TLines& lines, const std::string& prefix) {
    TLines found;
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // test for the prefix.
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    }
    return found;
}

TEST(RunAlignment, PairsSegmentsSessionBySession) {
    TAnalysisState state;
    Open(state, {"Event A B;", "<s1> A B; B/", "<s2> A B/"},
         {"Event A B;", "<t1> A A; B B/", "<t2> B A/"});
    TNotesLines notes;
    RunAlignment(state, state.DistanceWeights, Options(true, false), notes);
    EXPECT_EQ((TLines{"Alignment <s1>.1.<t1>", "Alignment <s1>.2.<t1>", "Alignment <s2>.1.<t2>"}),
              LinesStartingWith(notes.Lines, "Alignment "));
    // LCS counts the columns that pair two events, substitutions included: A B against A A gives 2
    // with GLD 1. B against B B pairs one event and inserts one, so LCS is 1 and GLD 2.
    EXPECT_EQ((TLines{"LCS = 2", "LCS = 1", "LCS = 2"}), LinesStartingWith(notes.Lines, "LCS = "));
    EXPECT_EQ((TLines{"GLD = 1", "GLD = 2", "GLD = 2"}), LinesStartingWith(notes.Lines, "GLD = "));

    // Afterwards: both readers at their end, flags cleared, the last pair and its number.
    EXPECT_TRUE(state.FileExhausted[1]);
    for (int f = 1; f <= 2; ++f) {
        EXPECT_FALSE(state.SegmentEnded[f]);
        EXPECT_FALSE(state.SessionEnded[f]);
        EXPECT_EQ(2, state.SequenceLength[f]) << "the last pair";
    }
    EXPECT_EQ(1, state.SegmentNumber);
    // Files and positions count from 1, and codes are numbered by the code table: the last pair is
    // A B against B A, so it starts with 1 and 2.
    EXPECT_EQ(1, state.Sequences[1][1]);
    EXPECT_EQ(2, state.Sequences[2][1]);
}

TEST(RunAlignment, KeepsEverySegmentPairsFiguresAndTalliesAsValues) {
    TAnalysisState state;
    Open(state, {"Event A B;", "<s1> A B; B/", "<s2> A B/"},
         {"Event A B;", "<t1> A A; B B/", "<t2> B A/"});
    TNotesLines notes;
    TRunResult results;
    RunAlignment(state, state.DistanceWeights, Options(false, false), notes, nullptr, &results);

    struct {
        int session, segment, length1, length2, lcs, gld;
        const char* label1;
        const char* label2;
    } const expected[] = {
        {1, 1, 2, 2, 2, 1, "<s1>", "<t1>"},
        {1, 2, 1, 2, 1, 2, "<s1>", "<t1>"},
        {2, 1, 2, 2, 2, 2, "<s2>", "<t2>"},
    };
    ASSERT_EQ(3u, results.Segments.size());
    TCountMatrix summed{};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TSegmentResult& segment = results.Segments[i];
        EXPECT_EQ(expected[i].session, segment.Session);
        EXPECT_EQ(expected[i].segment, segment.Segment);
        EXPECT_EQ(expected[i].length1, segment.Length1);
        EXPECT_EQ(expected[i].length2, segment.Length2);
        EXPECT_EQ(expected[i].lcs, segment.Lcs);
        EXPECT_EQ(expected[i].gld, segment.Gld);
        // Segments keep no label text of their own; Label1 and Label2 look it up in the labels of
        // the whole result.
        EXPECT_EQ(expected[i].label1, results.Labels.at(segment.Label1));
        EXPECT_EQ(expected[i].label2, results.Labels.at(segment.Label2));
        int columns = 0;
        for (const TTallyCell& cell : results.TalliesOf(segment)) {
            // Code 0 stands for the empty side of a gap, so the tallies of a segment add up to the
            // columns of its alignment.
            summed[cell.First()][cell.Second()] += cell.Count;
            columns += cell.Count;
        }
        // Each event takes a column, so B against B B needs at least two.
        EXPECT_GE(columns, std::max(segment.Length1, segment.Length2));
    }
    EXPECT_EQ(2, results.Sessions());
    for (int a = 0; a <= 2; ++a) {
        for (int b = 0; b <= 2; ++b)
            EXPECT_EQ(state.AgreementCounts[a][b], summed[a][b]) << a << "," << b;
    }
    ASSERT_TRUE(results.KappaFitted);
    EXPECT_EQ("Kappa = " + FormatKappa(results.Kappa.Kappa(), "."), notes.Lines.back());
    // The same counts must give the same fit, hence exact equality and no tolerance.
    const TKappaFit refit = FitKappa(state.AgreementCounts, state.CodeCount);
    EXPECT_EQ(refit.Kappa(), results.Kappa.Kappa());
    EXPECT_EQ(refit.Iterations, results.Kappa.Iterations);
}

TEST(RunAlignment, ResultsKeepTheFitWhenKappaIsUndefined) {
    TAnalysisState state;
    Open(state, {"Event A B;", "A A/"}, {"Event A B;", "A A/"});
    TNotesLines notes;
    TRunResult results;
    // The only tally is A with A, so no disagreement is expected by chance and kappa would be 0 /
    // 0. The run throws, but the results must be filled before that.
    EXPECT_THROW_MSG(
        RunAlignment(state, state.DistanceWeights, Options(false, false), notes, nullptr, &results),
        FloatError, "Invalid floating point operation");
    EXPECT_TRUE(results.KappaFitted);
    EXPECT_FALSE(results.Kappa.Defined());
    EXPECT_EQ(1u, results.Segments.size());
}

TEST(RunAlignment, LastSegmentClosedByTheSessionEndAlone) {
    TAnalysisState state;
    Open(state, {"Event A B;", "A B; A A /"}, {"Event A B;", "A B; A/"});
    TNotesLines notes;
    RunAlignment(state, state.DistanceWeights, Options(false, false), notes);
    // The second pair is A A against A: one match and one deletion, so LCS 1 and GLD 2. Leaving
    // out the last line drops kappa, which is not the point here.
    EXPECT_EQ((TLines{"LCS = 2", "GLD = 0", "LCS = 1", "GLD = 2"}),
              TLines(notes.Lines.begin(), notes.Lines.end() - 1));
    EXPECT_EQ(2, state.SequenceLength[1]);
    EXPECT_EQ(1, state.SequenceLength[2]);
}

TEST(RunAlignment, BlankLinesAfterTheLastSessionEndTheRun) {
    TAnalysisState state;
    Open(state, {"Event A B;", "A B/", "", "   ", "% the end %"}, {"Event A B;", "A A/", "", ""});
    TNotesLines notes;
    RunAlignment(state, state.DistanceWeights, Options(false, false), notes);
    // One pair only: the blank lines and the comment open no further session. A matches A and B
    // meets A, so one disagreement is seen and one expected: kappa is 1 - 1/1 = 0.
    EXPECT_EQ((TLines{"LCS = 2", "GLD = 1", "Kappa = 0.00"}), notes.Lines);
}

TEST(RunAlignment, AgreementMatrixOnlyWhenAsked) {
    const TLines file1 = {"Event A B;", "A B; B/"};
    const TLines file2 = {"Event A B;", "A A; B/"};
    for (const bool showKappaTable : {false, true}) {
        TAnalysisState state;
        Open(state, file1, file2);
        TNotesLines notes;
        RunAlignment(state, state.DistanceWeights, Options(false, showKappaTable), notes);
        TLines expected = {"LCS = 2", "GLD = 1", "LCS = 1", "GLD = 0"};
        if (showKappaTable) {
            // Rows are file 1's codes and columns file 2's: the B that meets an A in the first
            // pair counts in row B, column A.
            expected.insert(expected.end(), {"", "Agreement matrix", " \t-\tA\tB", "-\t0\t0\t0",
                                             "A\t0\t1\t0", "B\t0\t1\t1"});
        }
        // The kappa line is taken from the run itself, so its figure is not fixed here; its prefix
        // is checked below.
        expected.push_back(notes.Lines.back());
        EXPECT_EQ(expected, notes.Lines);
        EXPECT_EQ(0u, notes.Lines.back().rfind("Kappa = ", 0));
        // The LCS and GLD lines are written in both rounds, so they alone must not set
        // NotesChanged.
        EXPECT_EQ(showKappaTable, notes.NotesChanged);
    }
}

TEST(RunAlignment, RunningTwiceAppendsTheSameLines) {
    TAnalysisState state;
    Open(state, {"Event A B C;", "<x> A B C; C C/ A B/"}, {"Event A B C;", "<y> A C; C B A/ B/"});
    TNotesLines first, second;
    RunAlignment(state, state.DistanceWeights, Options(true, true), first);
    const TCountMatrix tallies = state.AgreementCounts;
    // No reopening in between: the run itself has to set both readers back to the start and clear
    // the tallies.
    RunAlignment(state, state.DistanceWeights, Options(true, true), second);
    EXPECT_EQ(first.Lines, second.Lines);
    for (int a = 0; a <= 3; ++a) {
        for (int b = 0; b <= 3; ++b)
            EXPECT_EQ(tallies[a][b], state.AgreementCounts[a][b]) << "zeroed, not accumulated";
    }
}

TEST(RunAlignment, UnlabelledSessionsShowTheLabelReadLast) {
    TAnalysisState state;
    // A code right after a label keeps its "/", so every label here has two codes after it.
    Open(state, {"Event A B;", "A B/", "<mid> A B/", "<end> B A/", "A/"},
         {"Event A B;", "B A/", "<m2> A A/", "B B/", "A/"});
    TNotesLines notes;
    RunAlignment(state, state.DistanceWeights, Options(true, false), notes);
    // A label stays until the next one is read. Session 2 brings <mid> and session 3 <end>, which
    // session 4 then keeps; file 2 reads no label but <m2>.
    EXPECT_EQ((TLines{"Alignment <end>.1.<m2>", "Alignment <mid>.1.<m2>", "Alignment <end>.1.<m2>",
                      "Alignment <end>.1.<m2>"}),
              LinesStartingWith(notes.Lines, "Alignment "))
        << "the first session shows the last labels of the check pass";
}

TEST(RunAlignment, SegmentOfOneHundredEventsIsReadWhole) {
    TAnalysisState state;
    // The closing B keeps kappa defined; a hundred times A against itself would end the run with a
    // FloatError.
    const TLines file = {"Event A B;", Repeat("A", 99) + " B/"};
    Open(state, file, file);
    TNotesLines notes;
    RunAlignment(state, state.DistanceWeights, Options(false, false), notes);
    EXPECT_EQ("LCS = 100", notes.Lines.at(0));
    EXPECT_EQ(100, state.SequenceLength[1]);
}

TEST(RunAlignment, HundredAndFirstEventStopsAnUncheckedRun) {
    TAnalysisState state;
    Open(state, {"Event A B;", "A B/", Repeat("A", 101) + "/"}, {"Event A B;", "A B/", "A/"},
         false);
    TNotesLines notes;
    // The agreement matrix is asked for here, so its absence shows that the run stopped while
    // still reading segments.
    EXPECT_THROW_MSG(RunAlignment(state, state.DistanceWeights, Options(false, true), notes),
                     RangeError, "Range check error");
    EXPECT_EQ((TLines{"LCS = 2", "GLD = 0"}), notes.Lines)
        << "the first pair's lines stay; no agreement matrix, no kappa line";
}

TEST(RunAlignment, ExhaustedSecondFileGrowsNilEventsToTheRangeError) {
    TAnalysisState state;
    // File 1 has a second session and file 2 has none. The second pair must end in the same range
    // error as an overlong segment, not in an empty pair.
    Open(state, {"Event A B;", "A B/", "A/"}, {"Event A B;", "A B/"}, false);
    TNotesLines notes;
    EXPECT_THROW_MSG(RunAlignment(state, state.DistanceWeights, Options(false, false), notes),
                     RangeError, "Range check error");
    EXPECT_EQ((TLines{"LCS = 2", "GLD = 0"}), notes.Lines);
}

TEST(RunAlignment, OnlyFileOnesFlagsSteer) {
    TAnalysisState state;
    // File 2's session end after its first event stays set through file 1's session, so
    // its next segment is a single event; its rest is never read.
    Open(state, {"Event A B;", "A B; A B/"}, {"Event A B;", "A/ B B A/"}, false);
    TNotesLines notes;
    RunAlignment(state, state.DistanceWeights, Options(true, false), notes);
    // In the second pair file 2 gives a lone B, which matches the B of A B and leaves A as a
    // deletion: GLD 2.
    EXPECT_EQ((TLines{"", "Alignment .1.", "AB", "| ", "A-", "LCS = 1", "GLD = 2", "",
                      "Alignment .2.", "AB", " |", "-B", "LCS = 1", "GLD = 2"}),
              TLines(notes.Lines.begin(), notes.Lines.end() - 1));
    // File 1's end stops the run although B A in file 2 is still unread.
    EXPECT_FALSE(state.FileExhausted[2]);
}

TEST(RunAlignment, OneMatchedCodeOnlyStopsWithoutKappa) {
    TAnalysisState state;
    const TLines file = {"Event A B;", "A A; A/"};
    Open(state, file, file);
    TNotesLines notes;
    EXPECT_THROW_MSG(RunAlignment(state, state.DistanceWeights, Options(false, true), notes),
                     FloatError, "Invalid floating point operation");
    // Two pairs give two lines each; the matrix adds an empty line, its title, the header and the
    // rows for nil, A and B.
    ASSERT_EQ(4u + 6u, notes.Lines.size());
    EXPECT_EQ("B\t0\t0\t0", notes.Lines.back()) << "the agreement matrix stays, no kappa line";
}

// Writes a data part of the given structure in one of the many ways the reader allows:
// separators on the word, alone, or glued to the next code; labels, comma words, groups,
// comments and line ends of every kind where the reader swallows them.
class TDataWriter {
public:
    explicit TDataWriter(std::mt19937& rng) : rng_(rng) {}

    // Takes the number of events per segment, grouped by session. {{2, 1}} may become "A B; C/ ".
    // Every session needs a segment and every segment an event, as the separator is written after
    // a segment's last event.
    std::string Write(const std::vector<std::vector<int>>& segmentSizes) {
        std::string text;
        for (const std::vector<int>& session : segmentSizes) {
            // A code right after a label keeps its separator, so a label needs two codes.
            if (session.front() >= 2 && Chance(3))
                text += "<session " + std::to_string(Pick(99)) + "> ";
            for (std::size_t s = 0; s < session.size(); ++s) {
                const char separator = s + 1 == session.size() ? '/' : ';';
                for (int e = 0; e < session[s]; ++e) {
                    text += Code();
                    if (e + 1 < session[s])
                        text += Chance(4) ? Swallowed() : Gap();
                    else
                        text += Separator(separator);
                }
            }
        }
        return text;
    }

private:
    bool Chance(int oneIn) { return Pick(oneIn) == 0; }
    // The distribution includes its upper bound, hence below - 1; below must be at least 1.
    int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng_); }
    std::string Code() { return std::string(1, "ABC"[Pick(3)]); }

    std::string Separator(char separator) {
        // The std::string in the last two cases matters: adding two plain chars would give a
        // number, not text.
        switch (Pick(3)) {
        case 0:
            return separator + Gap();
        case 1:
            return ' ' + std::string(1, separator) + Gap();
        default: // glued to the next code: the next word keeps its code
            return ' ' + std::string(1, separator);
        }
    }

    std::string Gap() {
        // Pick(9) below has to match the number of entries here. One comment is closed by a second
        // percent sign, the other by the line end.
        static const char* const gaps[] = {" ",     "  ",   "\n",    "\r\n",    "\r",
                                           " %c% ", "\t\n", " %x\n", "\n\n  \n"};
        return Chance(2) ? " " : gaps[Pick(9)];
    }

    // Words the look-ahead after a code drops: a comma word, a group, or both.
    std::string Swallowed() {
        // Every entry starts and ends with white space, so the codes on both sides stay separate
        // words.
        static const char* const swallowed[] = {" ,x ", " , ", " ( 1 2 ) ", " (3)\n",
                                                " ,y (a\nb) "};
        return swallowed[Pick(5)];
    }

    // A reference, so the writer and the test draw from one sequence; the generator must outlive
    // the writer.
    std::mt19937& rng_;
};

TEST(RunAlignment, EveryAcceptedPairRunsToItsKappaLine) {
    // The fixed seed makes every run draw the same pairs, so a failing trial can be repeated.
    std::mt19937 rng(4711);
    const auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    TDataWriter writer(rng);
    int accepted = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        std::vector<std::vector<int>> sizes1(static_cast<std::size_t>(pick(1, 3)));
        int segments = 0;
        for (auto& session : sizes1) {
            session.resize(static_cast<std::size_t>(pick(1, 3)));
            // Every fiftieth trial allows segments up to the full length; the others stay short to
            // keep the test quick.
            for (int& size : session)
                size = pick(1, trial % 50 == 0 ? MaxEvents : 4);
            segments += static_cast<int>(session.size());
        }
        // File 2 needs the same sessions and segments as file 1, but the number of events in a
        // segment may differ.
        std::vector<std::vector<int>> sizes2 = sizes1;
        for (auto& session : sizes2) {
            for (int& size : session)
                size = pick(1, 4);
        }
        if (trial % 7 == 0) // now and then a structure that differs
            sizes2.back().push_back(1);
        std::string text1 = "Event A B C;\n" + writer.Write(sizes1);
        std::string text2 = "Event C (B A) ;\r\n" + writer.Write(sizes2);
        if (trial % 5 == 0) // now and then a stray byte
            text2[static_cast<std::size_t>(pick(0, static_cast<int>(text2.size()) - 1))] =
                ";/<(,%*xA "[pick(0, 9)];
        SCOPED_TRACE(text1 + "\n----\n" + text2);

        TAnalysisState state;
        // Open is not used because it asserts one outcome, and here either may be right.
        const TStepOutcome opened =
            OpenFilePair(state, TLineList::FromText(text1), TLineList::FromText(text2));
        if (!opened) {
            EXPECT_FALSE(opened.Messages.empty()) << "a rejection always says why";
            continue;
        }
        ++accepted;
        CaptureAbbreviations(state);
        TNotesCounter notes;
        try {
            RunAlignment(state, state.DistanceWeights, Options(false, false), notes);
            // Two lines per pair and the kappa line. The count comes from file 1, which gets
            // neither the extra segment nor the stray byte.
            EXPECT_EQ(static_cast<std::size_t>(2 * segments + 1), notes.LineCount);
        } catch (const FloatError&) {
            // Short pairs can match a single code only, such as A against A; then just the kappa
            // line is missing.
            EXPECT_EQ(static_cast<std::size_t>(2 * segments), notes.LineCount);
        }
    }
    // Without this the test would pass even if every pair were rejected and nothing was run.
    EXPECT_GT(accepted, 700) << "the generator should mostly write acceptable pairs";
}

class TProgressLog : public TRunProgress {
public:
    void ReportProgress(double fraction) override { Fractions.push_back(fraction); }
    std::vector<double> Fractions;
};

// Progress every 4096 pairs, as the share of file 1 the run has gone through.
TEST(RunAlignment, ProgressIsTheShareOfFileOneRead) {
    TAnalysisState state;
    TLines data = {"Event A B;"};
    // 90 lines of 100 one-event segments and the closing A make 9001. Two codes keep kappa
    // defined.
    for (int line = 0; line < 90; ++line)
        data.push_back(Repeat("A; B;", 50));
    data.push_back("A/");
    Open(state, data, data);
    TNotesCounter notes;
    TProgressLog progress;
    RunAlignment(state, state.DistanceWeights, Options(false, false), notes, &progress);
    EXPECT_EQ(2 * 9001u + 1u, notes.LineCount);
    // 9001 one-event segments; the run goes through what the check pass kept, so the share
    // is of file 1's events: after 4096 and 8192 pairs.
    ASSERT_EQ(2u, progress.Fractions.size());
    // The margin of 0.001 is about nine events, so the exact moment of the report within a pair
    // does not matter.
    EXPECT_NEAR(4096.0 / 9001.0, progress.Fractions[0], 0.001);
    EXPECT_NEAR(8192.0 / 9001.0, progress.Fractions[1], 0.001);
}

TEST(ReadSegment, EveryTokenIsOneEventAndUnknownOnesAreNil) {
    TAnalysisState state;
    testing_support::SetCodeTable(state, {"A", "B", "C"});
    state.FileLines[2] = LinesOf({"A x B;", "C A/"});
    ResetReader(state, 2, true);
    ReadSegment(state, 2);
    EXPECT_EQ(3, state.SequenceLength[2]);
    EXPECT_EQ(1, state.Sequences[2][1]);
    EXPECT_EQ(0, state.Sequences[2][2]);
    EXPECT_EQ(2, state.Sequences[2][3]);
    EXPECT_TRUE(state.SegmentEnded[2]);
    // ReadSegment sets SegmentEnded but does not clear it. The caller must do so between segments,
    // which is left out here on purpose.
    ReadSegment(state, 2);
    EXPECT_EQ(1, state.SequenceLength[2]) << "a still set segment end ends it after one event";
}

} // namespace
} // namespace varnik
