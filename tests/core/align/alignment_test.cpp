// The alignment of one pair of segments: checked against the plain reference loop on
// seeded random pairs (with the traceback replayed from the display), the worked example,
// the tie rules on one substitution, the display's chunking and characters.

#include "core/align/Alignment.h"
#include "core/align/Weights.h"
#include "core/base/Errors.h"
#include "core/base/IntegerText.h"
#include "core/state/AnalysisState.h"
#include "tests/support/ReferenceAlignment.h"
#include "tests/support/ThrowsWithText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace varnik {
namespace {

using TLines = std::vector<std::string>;

// Codes go in from index 1, so element 0 of each sequence is not written here. Nothing is cleared
// either: after a pair of 5 events, a pair of 2 leaves entries 3 to 5 as they were, and only
// SequenceLength tells where the new pair ends.
void LoadPair(TAnalysisState& state, const std::vector<int>& a, const std::vector<int>& b) {
    state.SequenceLength[1] = static_cast<int>(a.size());
    state.SequenceLength[2] = static_cast<int>(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        state.Sequences[1][static_cast<int>(i) + 1] = a[i];
    for (std::size_t j = 0; j < b.size(); ++j)
        state.Sequences[2][static_cast<int>(j) + 1] = b[j];
}

// Index 0 is the gap, so the abbreviation of code c sits at index c, the same numbering that the
// weights and the tallies use.
void SetAbbreviations(TAnalysisState& state, const std::vector<std::string>& abbreviations) {
    state.Abbreviations[0] = "-";
    for (std::size_t i = 0; i < abbreviations.size(); ++i)
        state.Abbreviations[static_cast<int>(i) + 1] = abbreviations[i];
}

// The run's three steps for one pair: align (L filled only for the matrix display, as
// the run does), tally, write the Notes lines.
void AlignIntoNotes(TAnalysisState& state, const TWeightMatrix& weights,
                    const TAnalysisOptions& options, TNotesSink& notes) {
    // The alignment comes first because it is the step that refuses bad input by throwing. The
    // tallies and the notes are then still untouched, which
    // RefusesOutOfRangeInputBeforeWritingAnything relies on.
    const TSegmentAlignment alignment =
        AlignSegment(state, weights, options.TieRule, PlanFill(weights, options.ShowDLPMatrices));
    AddTallies(state.AgreementCounts, alignment);
    PrintSegmentNotes(state, alignment, options, notes);
}

// Codes run from 1 to codeCount and 0 stands for the gap, so weights[x][0] is the cost of deleting
// x and weights[0][y] that of inserting y. As the tests below trace it, preset 0 charges 0 for a
// match, 1 for a substitution and 2 for a gap.
TWeightMatrix PresetWeights(int codeCount, int preset) {
    TWeightMatrix weights{};
    ApplyWeightPreset(weights, codeCount, static_cast<TWeightPreset>(preset));
    return weights;
}

TAnalysisOptions Options(bool showMatrices, bool showAlign, int tieRule = 0, int width = 80) {
    TAnalysisOptions options;
    options.ShowDLPMatrices = showMatrices;
    options.ShowAlign = showAlign;
    // Unchecked, so that a number no entry lets through reaches the alignment.
    options.TieRule = static_cast<TTieRule>(tieRule);
    options.OutputWidth = width;
    return options;
}

// The three display lines of a notes run, chunks joined back together; checks that every
// chunk but the last is exactly width characters wide (each abbreviation one character).
struct TDisplay {
    std::string First, Match, Second;
};

// Reads groups of three lines, starting at the first display line, until the LCS line ends the
// display. The at() calls make a display without that line throw instead of reading past the end.
// Sizes are in bytes, so the width checks hold only for one-byte abbreviations.
TDisplay JoinChunks(const TLines& lines, std::size_t from, std::size_t width) {
    TDisplay display;
    std::size_t chunk = from;
    while (lines.at(chunk).rfind("LCS = ", 0) != 0) {
        const std::size_t wide = lines.at(chunk).size();
        EXPECT_EQ(wide, lines.at(chunk + 1).size());
        EXPECT_EQ(wide, lines.at(chunk + 2).size());
        EXPECT_LE(wide, width);
        EXPECT_GE(wide, 1u);
        // The line after this group tells whether another group follows. If it isn't the LCS line,
        // this chunk was not the last and must fill the width: 7 columns at width 3 have to come
        // as 3, 3 and 1.
        if (lines.at(chunk + 3).rfind("LCS = ", 0) != 0) {
            EXPECT_EQ(width, wide) << "only the last chunk may be shorter";
        }
        display.First += lines[chunk];
        display.Match += lines[chunk + 1];
        display.Second += lines[chunk + 2];
        chunk += 3;
    }
    return display;
}

// The reference matrices are flat, row after row with columns + 1 cells in each because column 0
// counts too. With 2 columns, row 1 starts at index 3.
std::string MatrixLine(const std::vector<std::int32_t>& m, int row, int columns) {
    std::string line;
    for (int j = 0; j <= columns; ++j) {
        if (j > 0)
            line += ' ';
        AppendInteger(line, m[static_cast<std::size_t>(row * (columns + 1) + j)]);
    }
    return line;
}

// "" when D, P and (when filled) L agree with the reference over rows 0..n1 and columns
// 0..n2.
std::string FirstMismatch(const TAnalysisState& state, const reference::TPlainResult& expected,
                          int n1, int n2, bool withL) {
    // The two sides are laid out differently: the state has a row object for each i, while the
    // reference is one flat vector with a stride of n2 + 1. L is compared only on request, since a
    // run without the matrix display doesn't ask for it to be filled.
    for (int i = 0; i <= n1; ++i) {
        const std::int32_t* d = state.DMatrix[i].data();
        const std::int32_t* l = state.LMatrix[i].data();
        const std::int32_t* p = state.PMatrix[i].data();
        for (int j = 0; j <= n2; ++j) {
            const auto at = static_cast<std::size_t>(i * (n2 + 1) + j);
            if (d[j] != expected.D[at] || (withL && l[j] != expected.L[at]) ||
                p[j] != expected.P[at])
                return "cell " + std::to_string(i) + "," + std::to_string(j);
        }
    }
    return "";
}

// The same for a vector path, which keeps P as bytes and D only at (n1, n2): the fill is run
// again on its own, and its moves and distance compared.
std::string FirstMoveMismatch(TAnalysisState& state, const TWeightMatrix& weights, int tieRule,
                              const TFillPlan& plan, const reference::TPlainResult& expected,
                              int n1, int n2) {
    TMoveRows moves;
    // The moves that the reference gives are small numbers (1 deletion, 2 insertion, 3 diagonal),
    // so a byte still holding 0xEE can't match one. A cell that the fill skips therefore shows up
    // as a mismatch instead of passing on leftover memory.
    std::memset(&moves, 0xEE, sizeof moves);
    const TPairView view{n1,
                         n2,
                         state.Sequences[1].data(),
                         state.Sequences[2].data(),
                         weights.data(),
                         state.DMatrix.data(),
                         state.LMatrix.data(),
                         state.PMatrix.data(),
                         &moves};
    // The fill returns the distance of the whole pair, which is the last cell of the reference D.
    // The tie rule is unwrapped without a check, so callers must pass 0 to 3.
    if (FillMatrices(view, *TieRuleFromNumber(tieRule), plan) != expected.D.back())
        return "D[n1][n2]";
    for (int i = 1; i <= n1; ++i) {
        for (int j = 1; j <= n2; ++j) {
            // The move rows leave out row 0 and column 0, so cell (i, j) is at [i - 1][j - 1] here
            // but at i * (n2 + 1) + j in the reference. With n2 = 2, cell (1, 1) compares
            // Rows[0][0] with P[4].
            if (moves.Rows[i - 1][j - 1] != expected.P[static_cast<std::size_t>(i * (n2 + 1) + j)])
                return "move " + std::to_string(i) + "," + std::to_string(j);
        }
    }
    return "";
}

// Adds modulo 2^32, as signed overflow is undefined in C++ while unsigned arithmetic wraps.
// INT32_MAX plus 1 gives INT32_MIN. The wide regime needs this, because a few of its weights are
// enough to leave the 32-bit range.
std::int32_t WrapAdd(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
}

// Weight regimes for the random pairs: small weights of both signs; few values, so that
// ties are everywhere and the tie rules decide; the ends of -127..127, the widest weights
// the 16-bit lanes take, so that sums reach their largest size; any 32-bit value, so that
// sums wrap; -127..127 but one weight just outside, which must send the fill back to the
// scalar path.
constexpr int WeightRegimes = 5;
// These two values are named because the random test treats them apart: in both, the plan must be
// scalar whichever path is forced. They must keep matching the cases of RandomWeight and stay
// below WeightRegimes, as the regime is drawn by a remainder.
constexpr int WideRegime = 3;
constexpr int JustOutsideRegime = 4;

std::int32_t RandomWeight(std::mt19937& rng, int regime) {
    switch (regime) {
    case 0:
        return std::uniform_int_distribution<std::int32_t>(-3, 9)(rng);
    case 1:
        return std::uniform_int_distribution<std::int32_t>(0, 2)(rng);
    case 2: {
        const std::int32_t ends[] = {-127, -126, 126, 127};
        return ends[std::uniform_int_distribution<int>(0, 3)(rng)];
    }
    case WideRegime:
        return std::uniform_int_distribution<std::int32_t>(INT32_MIN, INT32_MAX)(rng);
    // The just-outside regime lands here and gets only weights within range. The caller then
    // overwrites one of them with 128 or -128.
    default:
        return std::uniform_int_distribution<std::int32_t>(-127, 127)(rng);
    }
}

// Segment lengths 1..100, half of them at the edges of the 16- and 32-lane chunks.
int RandomLength(std::mt19937& rng) {
    // These lengths sit on and beside multiples of 16 and 32, where a row ends exactly at a lane
    // boundary, one cell before it or one cell after. Length 0 is never drawn; empty sides have
    // their own test.
    static constexpr int edges[] = {1,  2,  15, 16, 17, 31, 32, 33, 47,
                                    48, 49, 63, 64, 65, 96, 97, 100};
    if (std::uniform_int_distribution<int>(0, 1)(rng) == 0)
        return std::uniform_int_distribution<int>(1, MaxEvents)(rng);
    return edges[std::uniform_int_distribution<std::size_t>(0, std::size(edges) - 1)(rng)];
}

// Every fill path this processor runs, each forced in turn.
std::vector<TFillPath> PathsOfThisProcessor() {
    // Unsupported paths must be left out, because TForcedPath expects the forcing to succeed and
    // would fail the test on a processor without them.
    std::vector<TFillPath> paths;
    for (const TFillPath path : AllFillPaths) {
        if (FillPathSupported(path))
            paths.push_back(path);
    }
    return paths;
}

const char* PathName(TFillPath path) {
    return path == TFillPath::Avx512     ? "AVX-512"
           : path == TFillPath::Avx2     ? "AVX2"
           : path == TFillPath::WasmSimd ? "WebAssembly SIMD128"
                                         : "scalar";
}

// Forces one fill path for a scope.
class TForcedPath {
public:
    // The forced path outlives the call, so it has to be lifted again. Doing that in the
    // destructor covers the ASSERT macros too, which return from the test early and would
    // otherwise leave the path forced for the tests that follow.
    explicit TForcedPath(TFillPath path) { EXPECT_TRUE(ForceFillPath(path)); }
    ~TForcedPath() { ForceFillPath(std::nullopt); }
    // A copy would lift the forcing when it is destroyed, while the first object is still in
    // scope.
    TForcedPath(const TForcedPath&) = delete;
    TForcedPath& operator=(const TForcedPath&) = delete;
};

TEST(FillPath, OnlyPathsTheProcessorRunsCanBeForced) {
    EXPECT_TRUE(FillPathSupported(TFillPath::Scalar));
    EXPECT_TRUE(FillPathSupported(FastestFillPath()));
    for (const TFillPath path : AllFillPaths) {
        // Forcing must report exactly what FillPathSupported says, so an unsupported path has to
        // be refused with false. The weights below are narrow and no matrices are asked for, since
        // otherwise the plan would be scalar and say nothing about the forced path.
        EXPECT_EQ(FillPathSupported(path), ForceFillPath(path)) << PathName(path);
        if (FillPathSupported(path)) {
            EXPECT_EQ(path, PlanFill(PresetWeights(3, 0), false).Path) << PathName(path);
        }
    }
    ForceFillPath(std::nullopt);
    EXPECT_EQ(FastestFillPath(), PlanFill(PresetWeights(3, 0), false).Path);
}

#ifdef __wasm_simd128__
// The page's engine is built for SIMD128, so its fill takes that vector path.
TEST(FillPath, TheWebAssemblyBuildTakesItsSimd128Path) {
    EXPECT_EQ(TFillPath::WasmSimd, FastestFillPath());
}
#endif

TEST(FillPath, TheMatrixDisplayAndWideWeightsTakeTheScalarPath) {
    TWeightMatrix weights = PresetWeights(3, 0);
    EXPECT_EQ(TFillPath::Scalar, PlanFill(weights, true).Path);
    // 128 and -128 are the first values outside -127..127 on either side. INT32_MIN is the one
    // value whose magnitude doesn't fit in 32 bits, so a range check that takes the absolute value
    // would stumble on it.
    for (const std::int32_t wide : {128, -128, INT32_MIN}) {
        // The plan looks at the whole table, not just at the codes in use: with 3 codes, neither
        // (25, 25) nor (0, 7) can occur in an alignment, yet a wide weight there still means the
        // scalar path.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{25, 25}, std::pair{0, 7}}) {
            weights = PresetWeights(3, 0);
            weights[x][y] = wide;
            EXPECT_EQ(TFillPath::Scalar, PlanFill(weights, false).Path)
                << wide << " at " << x << "," << y;
        }
    }
    // The limits themselves, -127 and 127, still count as narrow, even in the last row and column.
    weights = PresetWeights(3, 0);
    weights[25][0] = -127;
    weights[0][25] = 127;
    EXPECT_EQ(FastestFillPath(), PlanFill(weights, false).Path);
}

TEST(AlignSegment, AgreesWithThePlainLoopAndItsDisplayReplaysToLcsAndGld) {
    for (const TFillPath path : PathsOfThisProcessor()) {
        SCOPED_TRACE(PathName(path));
        const TForcedPath forced(path);
        // Seeded anew for each path, and no draw depends on the path, so a trial number means the
        // same pair, weights and width on all of them. A trial that fails on one path only points
        // at that path.
        std::mt19937 rng(20240611);
        const auto uniform = [&rng](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(rng);
        };
        // One state serves all the trials of a path, so a short pair follows a longer one with the
        // old codes still lying past its end. A fill that read beyond the lengths would meet them.
        TAnalysisState state;
        std::vector<std::string> letters;
        for (int i = 1; i <= MaxCodes; ++i)
            letters.push_back(std::string(1, static_cast<char>('A' + i - 1)));
        SetAbbreviations(state, letters);
        reference::TPlainResult expected; // reused: its matrices are rewritten for every pair

        for (int trial = 0; trial < 3000; ++trial) {
            const int k = uniform(1, MaxCodes);
            // The regime changes with each trial and the tie rule every five, so 20 trials in a
            // row cover each combination once. Trial 33 has regime 3 and tie rule 6 % 4 = 2.
            const int regime = trial % WeightRegimes;
            const int tieRule = (trial / WeightRegimes) % 4;
            std::vector<int> a(static_cast<std::size_t>(RandomLength(rng)));
            std::vector<int> b(static_cast<std::size_t>(RandomLength(rng)));
            for (int& code : a)
                code = uniform(1, k);
            for (int& code : b)
                code = uniform(1, k);
            TWeightMatrix weights{};
            std::int32_t plainWeights[26][26];
            // The table is filled for all codes, not just the k in use, because PlanFill judges
            // the whole of it. The plain array holds the same values in the form that the
            // reference loop takes.
            for (int x = 0; x <= MaxCodes; ++x) {
                for (int y = 0; y <= MaxCodes; ++y)
                    plainWeights[x][y] = weights[x][y] = RandomWeight(rng, regime);
            }
            if (regime == JustOutsideRegime) {
                // The one wide weight may fall on a code above k or on the gap-gap cell, where no
                // column uses it. The fill must go back to the scalar path all the same.
                const int x = uniform(0, MaxCodes);
                const int y = uniform(0, MaxCodes);
                plainWeights[x][y] = weights[x][y] = uniform(0, 1) ? 128 : -128;
            }
            const int width = uniform(1, 120);
            // Every tenth trial is also a multiple of five and so has regime 0, whose weights are
            // narrow. In these trials it is the matrix display alone that calls for the scalar
            // path.
            const bool showMatrices = trial % 10 == 0;
            SCOPED_TRACE("trial " + std::to_string(trial));
            const bool narrow = regime != WideRegime && regime != JustOutsideRegime;
            ASSERT_EQ(narrow && !showMatrices ? path : TFillPath::Scalar,
                      PlanFill(weights, showMatrices).Path);

            LoadPair(state, a, b);
            // AddTallies adds to what is there, so without this the counts of earlier trials would
            // be mixed into the comparison below.
            state.AgreementCounts.Fill(TCountRow{});
            TNotesLines notes;
            AlignIntoNotes(state, weights, Options(showMatrices, true, tieRule, width), notes);

            // The leading 0 shifts the codes to index 1, where the reference loop, like the state,
            // expects the first event.
            std::vector<std::int32_t> plainA{0}, plainB{0};
            plainA.insert(plainA.end(), a.begin(), a.end());
            plainB.insert(plainB.end(), b.begin(), b.end());
            const int n1 = static_cast<int>(a.size());
            const int n2 = static_cast<int>(b.size());
            reference::PlainAlign(plainA.data(), n1, plainB.data(), n2, plainWeights, tieRule,
                                  expected);
            const TFillPlan plan = PlanFill(weights, showMatrices);
            // A plan that fills move bytes doesn't leave full D and P matrices in the state, so
            // there the fill is run again into a buffer of the test's own. Otherwise the matrices
            // left by the run above are compared directly.
            const std::string mismatch =
                FillsMoveBytes(plan)
                    ? FirstMoveMismatch(state, weights, tieRule, plan, expected, n1, n2)
                    : FirstMismatch(state, expected, n1, n2, showMatrices);
            EXPECT_EQ("", mismatch);

            std::size_t line = 0;
            if (showMatrices) {
                for (const auto* m : {&expected.D, &expected.L, &expected.P}) {
                    line++; // title
                    for (int i = 0; i <= n1; ++i)
                        ASSERT_EQ(MatrixLine(*m, i, n2), notes.Lines.at(line++));
                }
            }
            ASSERT_EQ("", notes.Lines.at(line));
            ASSERT_EQ("Alignment .0.", notes.Lines.at(line + 1));
            const TDisplay display =
                JoinChunks(notes.Lines, line + 2, static_cast<std::size_t>(width));

            // Replay the columns: weights, diagonal count, the two sequences and the tallies.
            ASSERT_EQ(static_cast<std::size_t>(expected.Columns), display.First.size());
            // Summed with the same wrapping as the distances, so that it can equal GLD even when
            // wide weights overflow on the way.
            std::int32_t sum = 0;
            int diagonals = 0;
            std::vector<int> replayA, replayB;
            TCountMatrix counts{};
            for (std::size_t c = 0; c < display.First.size(); ++c) {
                // Undoes the one-letter abbreviations set above: a dash is 0, A is 1, B is 2. The
                // letters must stay distinct, or the codes could not be read back from the
                // display.
                const int x = display.First[c] == '-' ? 0 : display.First[c] - 'A' + 1;
                const int y = display.Second[c] == '-' ? 0 : display.Second[c] - 'A' + 1;
                ASSERT_FALSE(x == 0 && y == 0);
                const char mark = x == 0 || y == 0 ? ' ' : x == y ? '|' : ':';
                ASSERT_EQ(mark, display.Match[c]);
                // A substitution counts as well as a match, so the number printed as LCS is the
                // number of diagonal steps. It is a true longest common subsequence only when no
                // substitution is chosen, as under preset 3.
                diagonals += mark != ' ';
                sum = WrapAdd(sum, weights[x][y]);
                if (x != 0)
                    replayA.push_back(x);
                if (y != 0)
                    replayB.push_back(y);
                ++counts[x][y];
            }
            EXPECT_EQ(a, replayA);
            EXPECT_EQ(b, replayB);
            for (int x = 0; x <= k; ++x) {
                for (int y = 0; y <= k; ++y)
                    ASSERT_EQ(counts[x][y], state.AgreementCounts[x][y]) << x << "," << y;
            }
            const std::size_t results = notes.Lines.size() - 2;
            EXPECT_EQ("LCS = " + std::to_string(diagonals), notes.Lines.at(results));
            EXPECT_EQ("GLD = " + std::to_string(sum), notes.Lines.at(results + 1));
            EXPECT_EQ(expected.L.back(), diagonals);
            EXPECT_EQ(expected.D.back(), sum);
        }
    }
}

TEST(AlignSegment, AnEmptySideAlignsAsGapsOnEveryPath) {
    // Codes 2 and 3 keep the preset's gap cost of 2. Deleting 1, 2, 1 then costs 5 + 2 + 5 = 12,
    // and inserting 2, 1, 3, 1 costs 2 + 3 + 2 + 3 = 10. The unequal costs would expose a mix-up
    // of the two directions.
    TWeightMatrix weights = PresetWeights(3, 0);
    weights[1][0] = 5; // deleting code 1 costs 5, inserting it 3
    weights[0][1] = 3;
    struct {
        std::vector<int> a, b;
        TMove move;
        std::int32_t gld;
    } const rows[] = {
        {{}, {}, MoveDiagonal, 0},
        {{1, 2, 1}, {}, MoveDeletion, 12},
        {{}, {2, 1, 3, 1}, MoveInsertion, 10},
    };
    for (const TFillPath path : PathsOfThisProcessor()) {
        SCOPED_TRACE(PathName(path));
        const TForcedPath forced(path);
        for (const auto& row : rows) {
            TAnalysisState state;
            LoadPair(state, row.a, row.b);
            const TSegmentAlignment alignment = AlignSegment(
                state, weights, TTieRule::SubstituteDeleteInsert, PlanFill(weights, false));
            // Takes the side that has events. When both are empty it is empty too, so the loop
            // below doesn't run and the move given in the first row is never compared.
            const std::vector<int>& side = row.a.empty() ? row.b : row.a;
            ASSERT_EQ(static_cast<int>(side.size()), alignment.ColumnCount);
            for (std::size_t c = 0; c < side.size(); ++c) {
                const TAlignedColumn& column = alignment.Columns[c];
                EXPECT_EQ(row.move, column.Move) << c;
                EXPECT_EQ(side[c], row.a.empty() ? column.Second : column.First) << c;
                EXPECT_EQ(0, row.a.empty() ? column.First : column.Second) << c;
            }
            EXPECT_EQ(0, alignment.Lcs);
            EXPECT_EQ(row.gld, alignment.Gld);
        }
    }
}

TEST(AlignSegment, ReturnsTheColumnsLcsAndGldWithoutWritingAnything) {
    TAnalysisState state;
    LoadPair(state, {1, 2, 3}, {1, 3});
    const TSegmentAlignment alignment =
        AlignSegment(state, PresetWeights(3, 0), TTieRule::SubstituteDeleteInsert);
    ASSERT_EQ(3, alignment.ColumnCount);
    const TAlignedColumn expected[] = {
        {1, 1, MoveDiagonal}, {2, 0, MoveDeletion}, {3, 3, MoveDiagonal}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(expected[c].First, alignment.Columns[c].First) << c;
        EXPECT_EQ(expected[c].Second, alignment.Columns[c].Second) << c;
        EXPECT_EQ(expected[c].Move, alignment.Columns[c].Move) << c;
    }
    EXPECT_EQ(2, alignment.Lcs);
    EXPECT_EQ(2, alignment.Gld);
    EXPECT_EQ(0, state.AgreementCounts[1][1]) << "tallying is a step of its own";

    // Tallied twice on purpose: each of the three columns must then count 2, which shows that the
    // counts are added to and not overwritten.
    AddTallies(state.AgreementCounts, alignment);
    AddTallies(state.AgreementCounts, alignment);
    EXPECT_EQ(2, state.AgreementCounts[1][1]);
    EXPECT_EQ(2, state.AgreementCounts[2][0]);
    EXPECT_EQ(2, state.AgreementCounts[3][3]);
}

TEST(AlignSegment, WorkedExampleOfThreeAgainstTwoEvents) {
    TAnalysisState state;
    SetAbbreviations(state, {"a", "b", "c"});
    LoadPair(state, {1, 2, 3}, {1, 3});
    state.SessionLabel[1] = "<morning>";
    state.SessionLabel[2] = "<m 2>";
    state.SegmentNumber = 4;
    TNotesLines notes;
    AlignIntoNotes(state, PresetWeights(3, 0), Options(true, true), notes);

    // With match 0, substitution 1 and gap 2, the last D cell is the least of 2 + 0 (diagonal), 2
    // + 0 via no other route, 1 + 2 (deletion) and 4 + 2 (insertion), so 2. P is read back from
    // that corner: 3 goes diagonally to (2, 1), 1 deletes b and leads to (1, 1), and 3 ends at (0,
    // 0).
    const TLines expected = {"D matrix",
                             "0 2 4",
                             "2 0 2",
                             "4 2 1",
                             "6 4 2",
                             "L matrix",
                             "0 0 0",
                             "0 1 1",
                             "0 1 2",
                             "0 1 2",
                             "P matrix",
                             "2 2 2",
                             "1 3 2",
                             "1 1 3",
                             "1 1 3",
                             "",
                             "Alignment <morning>.4.<m 2>",
                             "abc",
                             "| |",
                             "a-c",
                             "LCS = 2",
                             "GLD = 2"};
    EXPECT_EQ(expected, notes.Lines);
    for (int x = 0; x <= 3; ++x) {
        for (int y = 0; y <= 3; ++y) {
            const bool onPath = (x == 1 && y == 1) || (x == 2 && y == 0) || (x == 3 && y == 3);
            EXPECT_EQ(onPath ? 1 : 0, state.AgreementCounts[x][y]) << x << "," << y;
        }
    }
}

TEST(AlignSegment, OneSubstitutionUnderEveryPresetAndTieRule) {
    // Under presets 0 and 1 the substitution is cheaper than two gaps, so the tie rule changes
    // nothing. Under preset 2 both cost 2: rules 0 and 1 take the diagonal, 2 and 3 the gaps.
    // Under preset 3 the gaps win outright. The traceback runs from the end, so a deletion
    // preferred over an insertion (rules 0 and 2) appears as the last column, "-a" over "b-".
    struct {
        int preset;
        int tieRule;
        const char* first;
        const char* match;
        const char* second;
        int lcs;
        int gld;
    } const rows[] = {
        {0, 0, "a", ":", "b", 1, 1},    {0, 1, "a", ":", "b", 1, 1},
        {0, 2, "a", ":", "b", 1, 1},    {0, 3, "a", ":", "b", 1, 1},
        {1, 0, "a", ":", "b", 1, 1},    {1, 1, "a", ":", "b", 1, 1},
        {1, 2, "a", ":", "b", 1, 1},    {1, 3, "a", ":", "b", 1, 1},
        {2, 0, "a", ":", "b", 1, 2},    {2, 1, "a", ":", "b", 1, 2},
        {2, 2, "-a", "  ", "b-", 0, 2}, {2, 3, "a-", "  ", "-b", 0, 2},
        {3, 0, "-a", "  ", "b-", 0, 2}, {3, 1, "a-", "  ", "-b", 0, 2},
        {3, 2, "-a", "  ", "b-", 0, 2}, {3, 3, "a-", "  ", "-b", 0, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("preset " + std::to_string(row.preset) + ", tie rule " +
                     std::to_string(row.tieRule));
        TAnalysisState state;
        SetAbbreviations(state, {"a", "b"});
        LoadPair(state, {1}, {2});
        TNotesLines notes;
        AlignIntoNotes(state, PresetWeights(2, row.preset), Options(false, true, row.tieRule),
                       notes);
        EXPECT_EQ((TLines{"", "Alignment .0.", row.first, row.match, row.second,
                          "LCS = " + std::to_string(row.lcs), "GLD = " + std::to_string(row.gld)}),
                  notes.Lines);
        // One diagonal step leaves a single tally at [1][2]. Two gaps leave one at [1][0] for the
        // deleted code and one at [0][2] for the inserted one.
        const bool diagonal = row.lcs == 1;
        EXPECT_EQ(diagonal ? 1 : 0, state.AgreementCounts[1][2]);
        EXPECT_EQ(diagonal ? 0 : 1, state.AgreementCounts[1][0]);
        EXPECT_EQ(diagonal ? 0 : 1, state.AgreementCounts[0][2]);
    }
}

// The all-diagonal path costs 0 and a detour through gaps costs 2 for each gap, so there is no tie
// for the rules to settle.
TEST(AlignSegment, IdenticalSegmentsAlignWholeUnderEveryTieRule) {
    for (int tieRule = 0; tieRule < 4; ++tieRule) {
        TAnalysisState state;
        SetAbbreviations(state, {"a", "b", "c"});
        LoadPair(state, {1, 2, 3, 3, 1}, {1, 2, 3, 3, 1});
        TNotesLines notes;
        AlignIntoNotes(state, PresetWeights(3, 0), Options(false, true, tieRule), notes);
        EXPECT_EQ((TLines{"", "Alignment .0.", "abcca", "|||||", "abcca", "LCS = 5", "GLD = 0"}),
                  notes.Lines);
        EXPECT_EQ(2, state.AgreementCounts[1][1]);
        EXPECT_EQ(1, state.AgreementCounts[2][2]);
        EXPECT_EQ(2, state.AgreementCounts[3][3]);
        EXPECT_EQ(0, state.AgreementCounts[1][0] + state.AgreementCounts[0][1]);
    }
}

// t[i][j] is the answer for the first i codes of a and the first j of b; row 0 and column 0 stay 0
// for an empty side. Equal codes extend the diagonal cell by one, others take the better
// neighbour. For 1, 2, 3 against 1, 3 it gives 2.
int LongestCommonSubsequence(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            t[i][j] =
                a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
        }
    }
    return t[a.size()][b.size()];
}

TEST(AlignSegment, PresetThreeCountsALongestCommonSubsequence) {
    std::mt19937 rng(7);
    const auto uniform = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    TAnalysisState state;
    SetAbbreviations(state, {"a", "b", "c", "d"});
    const TWeightMatrix weights = PresetWeights(4, 3);
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<int> a(static_cast<std::size_t>(uniform(1, 60)));
        std::vector<int> b(static_cast<std::size_t>(uniform(1, 60)));
        for (int& code : a)
            code = uniform(1, 4);
        for (int& code : b)
            code = uniform(1, 4);
        LoadPair(state, a, b);
        TNotesLines notes;
        // Two segments of at most 60 events make at most 120 columns, so width 250 keeps the
        // display in one chunk. That fixes the seven lines: blank, heading, three display lines
        // with the match line at index 3, then LCS and GLD.
        AlignIntoNotes(state, weights, Options(false, true, trial % 4, 250), notes);
        const int lcs = LongestCommonSubsequence(a, b);
        ASSERT_EQ(7u, notes.Lines.size());
        EXPECT_EQ(std::string::npos, notes.Lines[3].find(':')) << "a substitution won";
        EXPECT_EQ("LCS = " + std::to_string(lcs), notes.Lines[5]);
        // Under preset 3 a gap costs 1 and a match nothing, so the distance counts the events left
        // unmatched on both sides. Lengths 3 and 2 with 2 in common give 3 + 2 - 4 = 1. The sum is
        // unsigned but can't go below zero, as lcs is at most the shorter length.
        EXPECT_EQ("GLD = " + std::to_string(a.size() + b.size() - 2 * lcs), notes.Lines[6]);
    }
}

// The alignment display of n identical events, split at the given width.
TLines DisplayOfIdentical(int n, int width) {
    TAnalysisState state;
    SetAbbreviations(state, {"x"});
    const std::vector<int> events(static_cast<std::size_t>(n), 1);
    LoadPair(state, events, events);
    TNotesLines notes;
    AlignIntoNotes(state, PresetWeights(1, 0), Options(false, true, 0, width), notes);
    // Drops the blank line and the heading in front and the LCS and GLD lines at the end, leaving
    // only the display.
    return TLines(notes.Lines.begin() + 2, notes.Lines.end() - 2);
}

TEST(AlignSegment, DisplayChunksAtTheWidth) {
    EXPECT_EQ((TLines{"xxx", "|||", "xxx", "xxx", "|||", "xxx"}), DisplayOfIdentical(6, 3));
    EXPECT_EQ((TLines{"xxx", "|||", "xxx", "xxx", "|||", "xxx", "x", "|", "x"}),
              DisplayOfIdentical(7, 3));
    EXPECT_EQ((TLines{"x", "|", "x", "x", "|", "x"}), DisplayOfIdentical(2, 1));
    EXPECT_EQ((TLines{"xx", "||", "xx"}), DisplayOfIdentical(2, 250));
}

TEST(AlignSegment, WidthBelowOneUsesEighty) {
    const std::string eighty(80, 'x');
    const std::string bars(80, '|');
    // 80 columns must fit in one chunk and the 81st must start another, which together pin the
    // fallback to exactly 80. INT_MIN is included because negating it overflows.
    for (const int width : {0, -1, INT_MIN}) {
        SCOPED_TRACE(width);
        EXPECT_EQ((TLines{eighty, bars, eighty}), DisplayOfIdentical(80, width));
        EXPECT_EQ((TLines{eighty, bars, eighty, "x", "|", "x"}), DisplayOfIdentical(81, width));
    }
}

TEST(AlignSegment, SharedAbbreviationShowsABarButTalliesOffTheDiagonal) {
    TAnalysisState state;
    SetAbbreviations(state, {"x", "x"});
    LoadPair(state, {1}, {2});
    TNotesLines notes;
    AlignIntoNotes(state, PresetWeights(2, 0), Options(false, true), notes);
    // The bar comes from comparing the abbreviations, while the weight and the tally go by code.
    // The pair therefore looks like a match but costs 1 and is counted at [1][2].
    EXPECT_EQ((TLines{"", "Alignment .0.", "x", "|", "x", "LCS = 1", "GLD = 1"}), notes.Lines);
    EXPECT_EQ(1, state.AgreementCounts[1][2]);
    EXPECT_EQ(0, state.AgreementCounts[1][1]);
    EXPECT_EQ(0, state.AgreementCounts[2][2]);
}

TEST(AlignSegment, NegativeWeightsAreUsedAsTheyAre) {
    TAnalysisState state;
    SetAbbreviations(state, {"a"});
    TWeightMatrix weights{};
    weights[1][1] = -5; // a rewarded match
    weights[1][0] = 2;
    weights[0][1] = 2;
    LoadPair(state, {1, 1}, {1});
    TNotesLines notes;
    AlignIntoNotes(state, weights, Options(true, false), notes);
    // The last D cell is a tie: the diagonal gives 2 - 5 = -3 and the deletion -5 + 2 = -3. Tie
    // rule 0 takes the diagonal, hence the 3 in the last P row. The distance may be negative and
    // is not cut off at 0.
    EXPECT_EQ((TLines{"D matrix", "0 2", "2 -5", "4 -3", "L matrix", "0 0", "0 1", "0 1",
                      "P matrix", "2 2", "1 3", "1 3", "LCS = 1", "GLD = -3"}),
              notes.Lines);

    weights[1][1] = 0; // rewarded gaps: the deletion and the insertion beat the match
    weights[1][0] = -1;
    weights[0][1] = -1;
    LoadPair(state, {1}, {1});
    // The sink appends, so the lines of the first run must go before the second is compared. Here
    // two gaps cost -2 against 0 for the match, and equal codes end up unaligned.
    notes.Lines.clear();
    AlignIntoNotes(state, weights, Options(false, true), notes);
    EXPECT_EQ((TLines{"", "Alignment .0.", "-a", "  ", "a-", "LCS = 0", "GLD = -2"}), notes.Lines);
}

TEST(AlignSegment, NotesChangedOnlyWhenAMatrixOrDisplayIsWritten) {
    // The first segment has 2 events, so a matrix takes a title and rows 0 to 2, which is 2 + 2
    // lines, times three. The display takes a blank line, a heading and one chunk of three lines.
    // LCS and GLD add the final 2.
    struct {
        bool showMatrices;
        bool showAlign;
        std::size_t lines;
    } const rows[] = {
        {false, false, 2},
        {true, false, 3 * (2 + 2) + 2},
        {false, true, 2 + 3 + 2},
        {true, true, 3 * (2 + 2) + 2 + 3 + 2},
    };
    for (const auto& row : rows) {
        TAnalysisState state;
        SetAbbreviations(state, {"a", "b"});
        LoadPair(state, {1, 2}, {2, 2, 1});
        TNotesLines notes;
        AlignIntoNotes(state, PresetWeights(2, 0), Options(row.showMatrices, row.showAlign), notes);
        // The LCS and GLD lines are written in every case, but on their own they don't set the
        // flag.
        EXPECT_EQ(row.showMatrices || row.showAlign, notes.NotesChanged);
        EXPECT_EQ(row.lines, notes.Lines.size());
    }
}

TEST(AlignSegment, Utf8AbbreviationsAreWholeCharacters) {
    TAnalysisState state;
    // "é" and "è" share their first byte; a display column is a whole character.
    SetAbbreviations(state, {"é", "ж", "😀", "è"});
    LoadPair(state, {1, 2, 3, 1}, {1, 3, 3, 4});
    TNotesLines notes;
    // Width 3 counts characters, not bytes: the first chunk's top line holds three characters in 2
    // + 2 + 4 = 8 bytes. Cutting by bytes would split a character.
    AlignIntoNotes(state, PresetWeights(4, 0), Options(false, true, 0, 3), notes);
    EXPECT_EQ(
        (TLines{"", "Alignment .0.", "éж😀", "|:|", "é😀😀", "é", ":", "è", "LCS = 4", "GLD = 2"}),
        notes.Lines);
}

TEST(AlignSegment, RefusesOutOfRangeInputBeforeWritingAnything) {
    // Starts from a pair that would align, lets the caller spoil one value, and expects the
    // refusal to leave no trace. Both displays are on, so that anything written before the check
    // would show up in the notes.
    const auto refuses = [](auto&& spoil) {
        TAnalysisState state;
        SetAbbreviations(state, {"a"});
        LoadPair(state, {1}, {1});
        TAnalysisOptions options = Options(true, true);
        spoil(state, options);
        TNotesLines notes;
        EXPECT_THROW_MSG(AlignIntoNotes(state, PresetWeights(1, 0), options, notes), RangeError,
                         "Range check error");
        EXPECT_TRUE(notes.Lines.empty());
        EXPECT_EQ(0, state.AgreementCounts[1][1]);
    };
    // Each case breaks one limit: a length above MaxEvents or below 0, a code above MaxCodes or
    // below 0, and the tie rule numbers on either side of 0 to 3.
    refuses([](TAnalysisState& s, TAnalysisOptions&) { s.SequenceLength[1] = MaxEvents + 1; });
    refuses([](TAnalysisState& s, TAnalysisOptions&) { s.SequenceLength[2] = -1; });
    refuses([](TAnalysisState& s, TAnalysisOptions&) { s.Sequences[2][1] = MaxCodes + 1; });
    refuses([](TAnalysisState& s, TAnalysisOptions&) { s.Sequences[1][1] = -1; });
    refuses([](TAnalysisState&, TAnalysisOptions& o) { o.TieRule = static_cast<TTieRule>(4); });
    refuses([](TAnalysisState&, TAnalysisOptions& o) { o.TieRule = static_cast<TTieRule>(-1); });
}

} // namespace
} // namespace varnik
