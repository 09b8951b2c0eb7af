// The run from what the check pass kept against the run that reads both files again: the
// same Notes lines, results and reader state for every fixture pair, labels before, inside
// and between sessions; and what makes the run read the files again.

#include "core/align/Abbreviations.h"
#include "core/align/Weights.h"
#include "core/base/Errors.h"
#include "core/check/FileCheck.h"
#include "core/input/EventFile.h"
#include "core/input/TokenReader.h"
#include "core/run/AlignmentRun.h"
#include "core/run/Road.h"
#include "core/state/AnalysisState.h"
#include "tests/support/EventText.h"
#include "tests/support/OpenFromPaths.h"
#include "tests/support/ThrowsWithText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace varnik {
namespace {

namespace fs = std::filesystem;
using testing_support::LinesOf;
using testing_support::OpenFilePairFromPaths;
using TLines = std::vector<std::string>;

// Everything a run leaves that anything may look at afterwards.
struct TRunSnapshot {
    TLines Notes;
    std::vector<std::string> Segments; // session, segment, lengths, LCS, GLD, labels, tallies
    std::vector<std::string> Reader;   // per file: line index, rest, part, flags, label
    std::vector<int> Counts;
    int SegmentNumber = 0;
    std::vector<int> LastPair;

    bool operator==(const TRunSnapshot&) const = default;
};

std::string Describe(const TRunResult& results, const TSegmentResult& s) {
    std::string text = std::to_string(s.Session) + "." + std::to_string(s.Segment) + " " +
                       std::to_string(s.Length1) + "x" + std::to_string(s.Length2) + " " +
                       std::to_string(s.Lcs) + " " + std::to_string(s.Gld) + " " +
                       results.Labels.at(s.Label1) + "|" + results.Labels.at(s.Label2);
    for (std::uint32_t t = s.TallyBegin; t < s.TallyEnd; ++t)
        text += " " + std::to_string(results.Tallies[t].Cell) + ":" +
                std::to_string(results.Tallies[t].Count);
    return text;
}

TRunSnapshot Run(TAnalysisState& state, const TAnalysisOptions& options) {
    TRunSnapshot snapshot;
    TNotesLines notes;
    TRunResult results;
    RunAlignment(state, state.DistanceWeights, options, notes, nullptr, &results);
    snapshot.Notes = notes.Lines;
    for (const TSegmentResult& segment : results.Segments)
        snapshot.Segments.push_back(Describe(results, segment));
    for (int f = 1; f <= 2; ++f) {
        snapshot.Reader.push_back(
            std::to_string(state.LineIndex[f]) + " [" + std::string(state.LineRest[f].View()) +
            "] " + std::to_string(state.InDataPart[f]) + std::to_string(state.SegmentEnded[f]) +
            std::to_string(state.SessionEnded[f]) + std::to_string(state.FileExhausted[f]) + " " +
            state.SessionLabel[f]);
        for (int n = 1; n <= state.SequenceLength[f]; ++n)
            snapshot.LastPair.push_back(state.Sequences[f][n]);
        snapshot.LastPair.push_back(-1);
    }
    for (int a = 0; a <= state.CodeCount + 1; ++a) {
        for (int b = 0; b <= state.CodeCount + 1; ++b)
            snapshot.Counts.push_back(state.AgreementCounts[a][b]);
    }
    snapshot.SegmentNumber = state.SegmentNumber;
    return snapshot;
}

TAnalysisOptions Options(bool showMatrices, int tieRule) {
    TAnalysisOptions options;
    options.ShowAlign = true;
    options.ShowDLPMatrices = showMatrices;
    options.ShowKappaTable = true;
    // Unchecked, so that a number no entry lets through reaches the run.
    options.TieRule = static_cast<TTieRule>(tieRule);
    options.OutputWidth = 7;
    return options;
}

// Opens a pair that the check pass accepts, with preset 0 and the abbreviations captured.
void Open(TAnalysisState& state, const TLines& file1, const TLines& file2) {
    ASSERT_TRUE(OpenFilePair(state, LinesOf(file1), LinesOf(file2)).Accepted());
    CaptureAbbreviations(state);
}

// A run from the kept segments, then one that reads the files again: the same in all.
void ExpectKeptRunEqualsReading(TAnalysisState& state, const TAnalysisOptions& options) {
    // The readers moved since the check pass, as a test or an earlier stop may leave them.
    ResetReader(state, 1, true);
    ReadToken(state, 1);
    ResetReader(state, 2, false);
    ASSERT_TRUE(RunUsesKeptSegments(state));
    TRunSnapshot kept;
    try {
        kept = Run(state, options);
    } catch (const FloatError&) {
        // kappa 0/0; the lines before it are compared below all the same
    }
    const TKeptSegments saved = state.Kept;
    state.Kept.Clear();
    ASSERT_FALSE(RunUsesKeptSegments(state));
    TRunSnapshot read;
    try {
        read = Run(state, options);
    } catch (const FloatError&) {
    }
    EXPECT_EQ(read.Notes, kept.Notes);
    EXPECT_EQ(read.Segments, kept.Segments);
    EXPECT_EQ(read.Reader, kept.Reader);
    EXPECT_EQ(read.Counts, kept.Counts);
    EXPECT_EQ(read.SegmentNumber, kept.SegmentNumber);
    EXPECT_EQ(read.LastPair, kept.LastPair);
    state.Kept = saved;
}

std::vector<fs::path> FixturePairs() {
    std::vector<fs::path> dirs;
    for (const char* root : {VARNIK_GOLDEN_DIR, VARNIK_CLI_FIXTURE_DIR}) {
        for (const auto& entry : fs::directory_iterator(root)) {
            if (fs::exists(entry.path() / "file1.qvf") && fs::exists(entry.path() / "file2.qvf"))
                dirs.push_back(entry.path());
        }
    }
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

TEST(KeptSegments, EveryAcceptedFixturePairRunsAsIfReadAgain) {
    int accepted = 0;
    for (const fs::path& dir : FixturePairs()) {
        SCOPED_TRACE(dir.filename().string());
        TAnalysisState state;
        bool opened = false;
        try {
            opened = OpenFilePairFromPaths(state, (dir / "file1.qvf").string(),
                                           (dir / "file2.qvf").string())
                         .Accepted();
        } catch (const VarnikError&) {
            // a file that cannot be read, more than 25 codes
        }
        if (!opened) {
            EXPECT_FALSE(state.Kept.Valid);
            continue;
        }
        ++accepted;
        bool abbreviated = true;
        for (const TCodeRow& row : state.CodeTable)
            abbreviated = abbreviated && !row.Abbreviation.empty();
        if (!abbreviated)
            continue;
        CaptureAbbreviations(state);
        for (int tieRule = 0; tieRule < 4; ++tieRule) {
            ExpectKeptRunEqualsReading(state, Options(false, tieRule));
            ExpectKeptRunEqualsReading(state, Options(tieRule == 0, tieRule));
        }
    }
    EXPECT_GT(accepted, 10);
}

TEST(KeptSegments, LabelsAsTheReaderSetThem) {
    const struct {
        const char* name;
        const char* before1; // the labels left by an earlier pass
        const char* before2;
        TLines file1;
        TLines file2;
    } rows[] = {
        {"the first label read equals the one left before; a label after unlabelled sessions",
         "<a>",
         "<z>",
         {"Event A B;", "<a> A B; B/", "<b> A /", "B A/"},
         {"Event A B;", "A; B/", "A/", "<c> B /"}},
        {"no label in a file: the one left before stays",
         "<old>",
         "<old 2>",
         {"Event A B;", "A B; B/", "A/"},
         {"Event A B;", "A A; B/", "B/"}},
        {"a label inside a segment and one spread over lines",
         "",
         "",
         {"Event A B;", "A <x> B A; <y", "z> A B/", "B /"},
         {"Event A B;", "<p> A B; B/", "A , B ( 1 2 ) <q> A B/"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TAnalysisState state;
        state.SessionLabel[1] = row.before1;
        state.SessionLabel[2] = row.before2;
        Open(state, row.file1, row.file2);
        for (int tieRule = 0; tieRule < 4; ++tieRule)
            ExpectKeptRunEqualsReading(state, Options(false, tieRule));
    }
}

TEST(KeptSegments, TheFirstLabelReadIsShownEvenWhenItEqualsTheOneBefore) {
    TAnalysisState state;
    state.SessionLabel[1] = "<a>";
    Open(state, {"Event A B;", "<a> A B/", "<b> A /", "B/"}, {"Event A B;", "A B/", "A/", "B/"});
    TNotesLines notes;
    TAnalysisOptions options = Options(false, 0);
    RunAlignment(state, state.DistanceWeights, options, notes);
    TLines headers;
    for (const std::string& line : notes.Lines) {
        if (line.rfind("Alignment ", 0) == 0)
            headers.push_back(line);
    }
    EXPECT_EQ((TLines{"Alignment <a>.1.", "Alignment <b>.1.", "Alignment <b>.1."}), headers);
}

TEST(KeptSegments, WhatMakesTheRunReadTheFilesAgain) {
    const TLines file1 = {"Event A B C;", "A B; C/", "B C A/"};
    const TLines file2 = {"Event A B C;", "A C; C/", "B A A/"};
    TAnalysisState state;
    Open(state, file1, file2);
    EXPECT_TRUE(RunUsesKeptSegments(state));

    // Abbreviations are the user's to edit; the kept segments hold code indexes only.
    state.CodeTable[0].Abbreviation = "x";
    CaptureAbbreviations(state);
    EXPECT_TRUE(RunUsesKeptSegments(state));
    ExpectKeptRunEqualsReading(state, Options(false, 0));

    // A code changed by hand, lines replaced by hand, or a file opened again.
    state.CodeTable[1].Code = "Z";
    EXPECT_FALSE(RunUsesKeptSegments(state));
    state.CodeTable[1].Code = "B";
    EXPECT_TRUE(RunUsesKeptSegments(state));

    state.FileLines[2] = LinesOf({"B C; C/", "B A A/"});
    EXPECT_FALSE(RunUsesKeptSegments(state));

    Open(state, file1, file2);
    EXPECT_TRUE(RunUsesKeptSegments(state));
    ASSERT_TRUE(OpenEventFile(state, 1, LinesOf(file1)));
    EXPECT_FALSE(RunUsesKeptSegments(state));
    EXPECT_FALSE(state.Kept.Valid);

    // A pair the check pass refuses keeps nothing.
    TAnalysisState refused;
    EXPECT_FALSE(OpenFilePair(refused, LinesOf(file1), LinesOf({"Event A B C;", "A B/"})));
    EXPECT_FALSE(refused.Kept.Valid);
}

TEST(KeptSegments, ABadTieRuleStopsAtTheFirstPairAsBefore) {
    TAnalysisState state;
    Open(state, {"Event A B;", "A B/"}, {"Event A B;", "B A/"});
    TNotesLines notes;
    TAnalysisOptions options = Options(false, 4);
    EXPECT_THROW_MSG(RunAlignment(state, state.DistanceWeights, options, notes), RangeError,
                     "Range check error");
    EXPECT_TRUE(notes.Lines.empty());
    EXPECT_EQ(1, state.SegmentNumber);
}

} // namespace
} // namespace varnik
