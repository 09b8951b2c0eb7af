// The timed alignment: the band fill checked against a plain fill over the whole matrix in
// which the cells of events farther apart than the tolerance may not be entered diagonally,
// on every fill path the processor runs (random sessions up to 5,000 events, tolerances from
// 0 to beyond the session, bands of every width around a vector chunk's, gains near the
// 32-bit limit); with a tolerance beyond the session it is the segment alignment on every
// fill path; and the rule at exactly the tolerance, the tie orders where pairing is
// forbidden, and refused input.

#include "core/align/AlignFill.h"
#include "core/align/Alignment.h"
#include "core/align/TimedAlignment.h"
#include "core/align/TimedBand.h"
#include "core/align/Weights.h"
#include "core/base/Errors.h"
#include "core/state/AnalysisState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace varnik {
namespace {

TTieRule Rule(int number) {
    return static_cast<TTieRule>(number);
}

// The weights of an event file's 25 codes as the timed alignment takes them.
TCodeWeights Timed(const TWeightMatrix& w) {
    return TCodeWeights(w, MaxCodes);
}

struct TSession {
    std::vector<TTimedCode> Codes;
    std::vector<TTicks> Onsets;

    TTimedSequenceView View() const { return {Codes, Onsets}; }
    std::size_t Size() const { return Codes.size(); }
};

struct TReferenceResult {
    std::int64_t Gld = 0;
    std::vector<TTimedColumn> Columns;
};

// The recurrence over every cell of the matrix, written from its definition: a diagonal
// candidate only where the onsets lie at most the tolerance apart, the least cost winning,
// among equals the first in the tie order.
TReferenceResult ReferenceFill(const TSession& s1, const TSession& s2, const TCodeWeights& w,
                               int tieRule, TTicks tolerance) {
    const std::size_t n1 = s1.Size();
    const std::size_t n2 = s2.Size();
    const std::size_t width = n2 + 1;
    std::vector<std::uint8_t> p((n1 + 1) * width);
    std::vector<std::int64_t> above(width);
    std::vector<std::int64_t> row(width);
    for (std::size_t j = 1; j <= n2; ++j) {
        above[j] = above[j - 1] + w[0][s2.Codes[j - 1]];
        p[j] = MoveInsertion;
    }
    for (std::size_t i = 1; i <= n1; ++i) {
        const int a = s1.Codes[i - 1];
        row[0] = above[0] + w[a][0];
        p[i * width] = MoveDeletion;
        for (std::size_t j = 1; j <= n2; ++j) {
            const int b = s2.Codes[j - 1];
            const TTicks apart = s1.Onsets[i - 1] > s2.Onsets[j - 1]
                                     ? s1.Onsets[i - 1] - s2.Onsets[j - 1]
                                     : s2.Onsets[j - 1] - s1.Onsets[i - 1];
            const bool mayPair = apart <= tolerance;
            bool any = false;
            std::int64_t best = 0;
            std::uint8_t move = 0;
            for (TCandidate candidate : TieOrders[static_cast<std::size_t>(tieRule)]) {
                std::int64_t cost = 0;
                std::uint8_t candidateMove = 0;
                if (candidate == TCandidate::Diagonal) {
                    if (!mayPair)
                        continue;
                    cost = above[j - 1] + w[a][b];
                    candidateMove = MoveDiagonal;
                } else if (candidate == TCandidate::Deletion) {
                    cost = above[j] + w[a][0];
                    candidateMove = MoveDeletion;
                } else {
                    cost = row[j - 1] + w[0][b];
                    candidateMove = MoveInsertion;
                }
                if (!any || cost < best) {
                    best = cost;
                    move = candidateMove;
                    any = true;
                }
            }
            row[j] = best;
            p[i * width + j] = move;
        }
        std::swap(above, row);
    }
    TReferenceResult result;
    result.Gld = above[n2];
    std::size_t i = n1;
    std::size_t j = n2;
    while (i > 0 || j > 0) {
        const std::uint8_t move = p[i * width + j];
        const TTimedCode a = i > 0 ? s1.Codes[i - 1] : 0;
        const TTimedCode b = j > 0 ? s2.Codes[j - 1] : 0;
        const auto e1 = static_cast<std::int32_t>(i);
        const auto e2 = static_cast<std::int32_t>(j);
        if (move == MoveDiagonal) {
            result.Columns.push_back({e1, e2, a, b, MoveDiagonal});
            --i;
            --j;
        } else if (move == MoveDeletion) {
            result.Columns.push_back({e1, 0, a, 0, MoveDeletion});
            --i;
        } else {
            result.Columns.push_back({0, e2, 0, b, MoveInsertion});
            --j;
        }
    }
    std::reverse(result.Columns.begin(), result.Columns.end());
    return result;
}

bool SameColumns(const std::vector<TTimedColumn>& x, const std::vector<TTimedColumn>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const TTimedColumn& p, const TTimedColumn& q) {
                          return p.Event1 == q.Event1 && p.Event2 == q.Event2 &&
                                 p.First == q.First && p.Second == q.Second && p.Move == q.Move;
                      });
}

TWeightMatrix PresetWeights(int preset) {
    TWeightMatrix weights{};
    ApplyWeightPreset(weights, MaxCodes, *WeightPresetFromNumber(preset));
    return weights;
}

// Weights of any sign, different for every pair of codes, as a user may type them.
TWeightMatrix RandomWeights(std::mt19937_64& random) {
    std::uniform_int_distribution<int> weight(-3, 9);
    TWeightMatrix weights{};
    for (int a = 0; a <= MaxCodes; ++a) {
        for (int b = 0; b <= MaxCodes; ++b)
            weights[a][b] = weight(random);
    }
    return weights;
}

// Observer 1 codes events at random gaps (some at the same instant); observer 2 sees most of
// them a little earlier or later, codes some differently, misses some and adds others. All
// on a millisecond grid, so that onset differences of exactly the tolerance are common.
std::pair<TSession, TSession> RandomSessions(std::mt19937_64& random, int length, int codes) {
    constexpr TTicks ms = 1000;
    std::uniform_int_distribution<int> code(1, codes);
    std::uniform_int_distribution<int> gap(0, 3000);
    std::uniform_int_distribution<int> jitter(-1500, 1500);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    TSession first;
    TTicks clock = 0;
    for (int k = 0; k < length; ++k) {
        clock += chance(random) < 0.1 ? 0 : gap(random) * ms;
        first.Codes.push_back(static_cast<TTimedCode>(code(random)));
        first.Onsets.push_back(clock);
    }
    std::vector<std::pair<TTicks, TTimedCode>> seen;
    for (std::size_t k = 0; k < first.Size(); ++k) {
        if (chance(random) < 0.1)
            continue;
        const TTimedCode c =
            chance(random) < 0.15 ? static_cast<TTimedCode>(code(random)) : first.Codes[k];
        seen.emplace_back(first.Onsets[k] + jitter(random) * ms, c);
        if (chance(random) < 0.1)
            seen.emplace_back(first.Onsets[k] + jitter(random) * ms,
                              static_cast<TTimedCode>(code(random)));
    }
    std::stable_sort(seen.begin(), seen.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    TSession second;
    for (const auto& [onset, c] : seen) {
        second.Onsets.push_back(onset);
        second.Codes.push_back(c);
    }
    return {first, second};
}

TTicks Seconds(double s) {
    return SecondsToTicks(s);
}

// The fill paths this processor runs; each test that forces one restores the fastest.
std::vector<TFillPath> SupportedPaths() {
    std::vector<TFillPath> paths;
    for (TFillPath path : {TFillPath::Scalar, TFillPath::Avx2, TFillPath::Avx512}) {
        if (FillPathSupported(path))
            paths.push_back(path);
    }
    return paths;
}

struct TFastestPathAfterwards {
    ~TFastestPathAfterwards() { ForceFillPath(std::nullopt); }
};

std::string PathName(TFillPath path) {
    return path == TFillPath::Scalar ? "scalar" : path == TFillPath::Avx2 ? "AVX2" : "AVX-512";
}

// Every tie rule on every fill path against the reference.
void ExpectSameAsReference(const TSession& s1, const TSession& s2, const TCodeWeights& w,
                           TTicks tolerance, const std::string& what) {
    const TFastestPathAfterwards restore;
    TTimedAligner aligner;
    for (int rule = 0; rule < 4; ++rule) {
        const TReferenceResult expected = ReferenceFill(s1, s2, w, rule, tolerance);
        const auto diagonals =
            std::count_if(expected.Columns.begin(), expected.Columns.end(),
                          [](const TTimedColumn& c) { return c.Move == MoveDiagonal; });
        for (TFillPath path : SupportedPaths()) {
            ASSERT_TRUE(ForceFillPath(path));
            const std::string where =
                what + ", tie rule " + std::to_string(rule) + ", " + PathName(path) + " path";
            const TTimedAlignment got =
                aligner.Align(s1.View(), s2.View(), w, Rule(rule), tolerance);
            ASSERT_EQ(got.Gld, expected.Gld) << where;
            ASSERT_TRUE(SameColumns(got.Columns, expected.Columns)) << where;
            ASSERT_EQ(got.Lcs, diagonals) << where;
        }
    }
}

TEST(TimedAlignment, BandFillMatchesTheWholeMatrixOnRandomSessions) {
    std::mt19937_64 random(20261216);
    const std::vector<double> tolerances{0.0, 0.001, 0.5, 1.0, 1.5, 2.0, 3.0, 10.0, 1e9};
    for (int round = 0; round < 120; ++round) {
        const int length = std::uniform_int_distribution<int>(0, 120)(random);
        const int codes = std::uniform_int_distribution<int>(1, 5)(random);
        const auto [s1, s2] = RandomSessions(random, length, codes);
        const TWeightMatrix w = round % 3 == 0 ? RandomWeights(random) : PresetWeights(round % 4);
        const double t = tolerances[static_cast<std::size_t>(round) % tolerances.size()];
        const std::string what = "round " + std::to_string(round);
        ExpectSameAsReference(s1, s2, Timed(w), Seconds(t), what);
        ExpectSameAsReference(s2, s1, Timed(w), Seconds(t), what + ", observers swapped");
    }
}

TEST(TimedAlignment, BandFillMatchesTheWholeMatrixOnLongSessions) {
    std::mt19937_64 random(5000);
    struct TCase {
        int Length;
        double Tolerance;
        int Preset; // -1: random weights
    };
    const std::vector<TCase> cases{
        {5000, 2.0, 0}, {5000, 0.0, 2}, {4000, 20.0, -1}, {1500, 1e9, 3}, {3000, 1e9, -1},
    };
    for (const TCase& c : cases) {
        const auto [s1, s2] = RandomSessions(random, c.Length, 4);
        const TWeightMatrix w = c.Preset < 0 ? RandomWeights(random) : PresetWeights(c.Preset);
        const std::string what =
            std::to_string(c.Length) + " events, tolerance " + std::to_string(c.Tolerance);
        ExpectSameAsReference(s1, s2, Timed(w), Seconds(c.Tolerance), what);
    }
}

// Sessions on a grid of whole seconds built so that every row's band has a chosen number of
// cells: observer 2 codes `perInstant` events at each second (equal onsets), observer 1 one
// event a second, offset by half a second when no pair may be made. The widths straddle the
// point where a row is worth a vector fill and a vector's chunk of columns; the first and
// last rows' bands are cut by the matrix's edges.
TEST(TimedAlignment, BandFillMatchesTheWholeMatrixForEveryWidthOfBand) {
    std::mt19937_64 random(77);
    TWeightMatrix allTies{}; // every gain 0: every cell is a tie of all three candidates
    const std::vector<TWeightMatrix> weights{PresetWeights(0), PresetWeights(2), allTies,
                                             RandomWeights(random)};
    const std::vector<int> perInstant{1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 25};
    for (const int per : perInstant) {
        for (const bool apart : {false, true}) {
            for (const double tolerance : {0.0, 1.0}) {
                std::uniform_int_distribution<int> code(1, 3);
                TSession s1;
                TSession s2;
                for (int second = 0; second < 40; ++second) {
                    s1.Codes.push_back(static_cast<std::uint8_t>(code(random)));
                    s1.Onsets.push_back(Seconds(second + (apart ? 0.5 : 0.0)));
                    for (int k = 0; k < per; ++k) {
                        s2.Codes.push_back(static_cast<std::uint8_t>(code(random)));
                        s2.Onsets.push_back(Seconds(second));
                    }
                }
                const TWeightMatrix& w = weights[static_cast<std::size_t>(per) % weights.size()];
                const std::string what = std::to_string(per) + " events an instant" +
                                         (apart ? ", half a second apart" : "") + ", tolerance " +
                                         std::to_string(tolerance);
                ExpectSameAsReference(s1, s2, Timed(w), Seconds(tolerance), what);
                ExpectSameAsReference(s2, s1, Timed(w), Seconds(tolerance),
                                      what + ", observers swapped");
            }
        }
    }
}

// Gains so large that G leaves 32 bits somewhere in the session: a vector path keeps to
// 64 bits there, and takes 32 bits only while the deepest G and one more gain still fit.
TEST(TimedAlignment, BandFillMatchesTheWholeMatrixWithGainsNearThe32BitLimit) {
    constexpr int events = 1000;
    // Omission and commission X, a match 0: a match gains -2X; a substitution 2X gains 0.
    const std::int64_t limit = INT32_MAX / (events + 1) / 2;
    // The least X whose deepest G, -1000 * 2X, lies below the 32-bit range.
    const std::int64_t beyond = (std::int64_t{1} << 31) / (2 * events) + 1;
    for (const std::int64_t x : {limit, limit + 1, beyond, std::int64_t{1} << 29}) {
        TWeightMatrix w{};
        for (int a = 1; a <= MaxCodes; ++a) {
            w[a][0] = static_cast<std::int32_t>(x);
            w[0][a] = static_cast<std::int32_t>(x);
            for (int b = 1; b <= MaxCodes; ++b)
                w[a][b] = a == b ? 0 : static_cast<std::int32_t>(2 * x);
        }
        TSession s1;
        TSession s2;
        for (int k = 0; k < events; ++k) {
            s1.Codes.push_back(static_cast<std::uint8_t>(1 + k % 3));
            s1.Onsets.push_back(Seconds(k));
            s2.Codes.push_back(static_cast<std::uint8_t>(1 + k % 3));
            s2.Onsets.push_back(Seconds(k));
        }
        ExpectSameAsReference(s1, s2, Timed(w), Seconds(20),
                              "omission weight " + std::to_string(x));
    }
}

// A code table of any size: beyond the 31 codes a vector row looks up, every path falls
// back to the scalar band and still matches the whole-matrix fill.
TEST(TimedAlignment, BandFillMatchesTheWholeMatrixWithManyCodes) {
    std::mt19937_64 random(4025);
    for (int codeCount : {31, 32, 40, 300}) {
        TCodeWeights w(codeCount);
        for (int a = 0; a <= codeCount; ++a) {
            for (int b = 0; b <= codeCount; ++b)
                w[a][b] = a == b ? 0 : std::uniform_int_distribution<int>(1, 9)(random);
        }
        for (int round = 0; round < 6; ++round) {
            const auto [s1, s2] = RandomSessions(random, 20 + 15 * round, codeCount);
            for (double t : {0.0, 1.0, 3.0, 1e9}) {
                const std::string what = std::to_string(codeCount) + " codes, round " +
                                         std::to_string(round) + ", tolerance " + std::to_string(t);
                ExpectSameAsReference(s1, s2, w, Seconds(t), what);
            }
        }
    }
}

TEST(TimedAlignment, RefusesACodeBeyondTheWeights) {
    const TCodeWeights w(40);
    const TSession inside{{40}, {Seconds(1)}};
    const TSession beyond{{41}, {Seconds(1)}};
    EXPECT_EQ(AlignTimed(inside.View(), inside.View(), w, Rule(0), Seconds(2)).Lcs, 1);
    EXPECT_THROW(AlignTimed(inside.View(), beyond.View(), w, Rule(0), Seconds(2)), RangeError);
}

// The classic alignment of the same two sequences as one segment, through the plan the run
// makes (the vector paths where the processor has them).
TSegmentAlignment ClassicAlignment(const TSession& s1, const TSession& s2, const TWeightMatrix& w,
                                   int rule) {
    TAnalysisState state;
    state.SequenceLength[1] = static_cast<int>(s1.Size());
    state.SequenceLength[2] = static_cast<int>(s2.Size());
    for (std::size_t i = 0; i < s1.Size(); ++i)
        state.Sequences[1][static_cast<int>(i) + 1] = s1.Codes[i];
    for (std::size_t j = 0; j < s2.Size(); ++j)
        state.Sequences[2][static_cast<int>(j) + 1] = s2.Codes[j];
    return AlignSegment(state, w, *TieRuleFromNumber(rule), PlanFill(w, false));
}

TEST(TimedAlignment, ToleranceBeyondTheSessionIsTheSegmentAlignmentOnEveryFillPath) {
    std::mt19937_64 random(100);
    for (TFillPath path : {TFillPath::Scalar, TFillPath::Avx2, TFillPath::Avx512}) {
        if (!ForceFillPath(path))
            continue; // not on this processor
        for (int round = 0; round < 60; ++round) {
            const auto [s1, s2] = RandomSessions(random, 1 + round % 90, 1 + round % 4);
            if (s2.Size() == 0 || s2.Size() > static_cast<std::size_t>(MaxEvents))
                continue;
            const TWeightMatrix w = PresetWeights(round % 4);
            for (int rule = 0; rule < 4; ++rule) {
                const TSegmentAlignment classic = ClassicAlignment(s1, s2, w, rule);
                const TTimedAlignment timed =
                    AlignTimed(s1.View(), s2.View(), Timed(w), Rule(rule), Seconds(1e9));
                ASSERT_EQ(timed.Gld, classic.Gld) << "round " << round;
                ASSERT_EQ(timed.Lcs, classic.Lcs) << "round " << round;
                ASSERT_EQ(timed.Columns.size(), classic.Aligned().size());
                for (std::size_t k = 0; k < timed.Columns.size(); ++k) {
                    const TAlignedColumn& c = classic.Aligned()[k];
                    ASSERT_EQ(timed.Columns[k].First, c.First) << "round " << round;
                    ASSERT_EQ(timed.Columns[k].Second, c.Second) << "round " << round;
                    ASSERT_EQ(timed.Columns[k].Move, c.Move) << "round " << round;
                }
            }
        }
    }
    ForceFillPath(std::nullopt);
}

std::string Shape(const TTimedAlignment& alignment) {
    std::string text;
    for (const TTimedColumn& c : alignment.Columns)
        text += c.Move == MoveDiagonal ? 'P' : c.Move == MoveDeletion ? 'D' : 'I';
    return text;
}

TEST(TimedAlignment, PairsAtExactlyTheToleranceAndNotBeyondIt) {
    // One event each, code 1 against code 2, 2 s apart; preset 0 (substitution 1, indel 2).
    const TSession s1{{1}, {Seconds(10.1)}};
    const TSession s2{{2}, {Seconds(12.1)}};
    const TWeightMatrix w = PresetWeights(0);
    struct TCase {
        double Tolerance;
        const char* Shape;
        std::int64_t Gld;
    };
    const std::vector<TCase> cases{
        {2.0, "P", 1}, {2.000001, "P", 1}, {1.999999, "ID", 4}, {0.0, "ID", 4}};
    for (const TCase& c : cases) {
        const TTimedAlignment got =
            AlignTimed(s1.View(), s2.View(), Timed(w), Rule(0), Seconds(c.Tolerance));
        EXPECT_EQ(Shape(got), c.Shape) << c.Tolerance;
        EXPECT_EQ(got.Gld, c.Gld) << c.Tolerance;
    }
}

TEST(TimedAlignment, TieOrderDecidesBetweenOmissionAndCommissionWherePairingIsForbidden) {
    // The same code 40 s apart: the segment alignment would match them; here they cost an
    // omission and a commission, and the tie order says which comes last.
    const TSession s1{{1}, {Seconds(0)}};
    const TSession s2{{1}, {Seconds(40)}};
    const TWeightMatrix w = PresetWeights(1);
    const std::vector<std::string> lastMove{"ID", "DI", "ID", "DI"};
    for (int rule = 0; rule < 4; ++rule) {
        const TTimedAlignment got =
            AlignTimed(s1.View(), s2.View(), Timed(w), Rule(rule), Seconds(2));
        EXPECT_EQ(Shape(got), lastMove[static_cast<std::size_t>(rule)]) << "tie rule " << rule;
        EXPECT_EQ(got.Gld, 2);
        EXPECT_EQ(got.Lcs, 0);
    }
}

TEST(TimedAlignment, OrderAloneNoLongerPairsEventsFarApart) {
    // Observer 2 missed A at 0 s and coded A at 30 s, which observer 1 missed: by order they
    // would be one match; with 2 s they are two omissions and commissions around the pair B.
    const TSession s1{{1, 2}, {Seconds(0), Seconds(10)}};
    const TSession s2{{2, 1}, {Seconds(10.5), Seconds(30)}};
    const TTimedAlignment got =
        AlignTimed(s1.View(), s2.View(), Timed(PresetWeights(0)), Rule(0), Seconds(2));
    EXPECT_EQ(Shape(got), "DPI");
    EXPECT_EQ(got.Lcs, 1);
    EXPECT_EQ(got.Gld, 4);
    EXPECT_EQ(got.BandCells, 1);
}

TEST(TimedAlignment, EmptySessionsAndRefusedInput) {
    const TWeightMatrix w = PresetWeights(0);
    const TSession none;
    const TSession two{{1, 2}, {Seconds(1), Seconds(2)}};
    EXPECT_EQ(Shape(AlignTimed(none.View(), two.View(), Timed(w), Rule(0), Seconds(2))), "II");
    EXPECT_EQ(Shape(AlignTimed(two.View(), none.View(), Timed(w), Rule(0), Seconds(2))), "DD");
    EXPECT_EQ(AlignTimed(none.View(), none.View(), Timed(w), Rule(0), Seconds(2)).Columns.size(),
              0u);

    const TSession backwards{{1, 2}, {Seconds(2), Seconds(1)}};
    const TSession badCode{{26}, {Seconds(1)}};
    const TSession uneven{{1, 2}, {Seconds(1)}};
    EXPECT_THROW(AlignTimed(backwards.View(), two.View(), Timed(w), Rule(0), Seconds(2)),
                 RangeError);
    EXPECT_THROW(AlignTimed(two.View(), badCode.View(), Timed(w), Rule(0), Seconds(2)), RangeError);
    EXPECT_THROW(AlignTimed(uneven.View(), two.View(), Timed(w), Rule(0), Seconds(2)), RangeError);
    EXPECT_THROW(AlignTimed(two.View(), two.View(), Timed(w), Rule(0), -1), RangeError);
    EXPECT_THROW(SecondsToTicks(std::numeric_limits<double>::quiet_NaN()), RangeError);
}

// A tie rule that names none is refused on every path, never filled as one of the four.
TEST(TimedAlignment, RefusesATieRuleThatNamesNone) {
    const TWeightMatrix w = PresetWeights(0);
    const TSession two{{1, 2}, {Seconds(1), Seconds(2)}};
    for (TFillPath path : {TFillPath::Scalar, TFillPath::Avx2, TFillPath::Avx512}) {
        if (!ForceFillPath(path))
            continue;
        for (int number : {-1, 4, 5}) {
            EXPECT_THROW(AlignTimed(two.View(), two.View(), Timed(w), Rule(number), Seconds(2)),
                         RangeError)
                << PathName(path) << " path, tie rule " << number;
        }
    }
    ForceFillPath(std::nullopt);

    if (!FillPathSupported(TFillPath::Avx2))
        GTEST_SKIP() << "this processor has no AVX2";
    // The band fill itself, as the aligner calls it: one row of observer 1, one of observer 2.
    const std::int32_t lo[] = {1, 1};
    const std::int32_t hi[] = {0, 1};
    const std::int64_t rowStart[] = {0, 1, 3};
    std::int32_t gain[3 + timed::VectorSlack] = {};
    std::uint8_t move[3 + timed::VectorSlack] = {};
    const TTimedCode codes1[] = {1};
    const std::uint8_t codes2[1 + timed::VectorSlack] = {1};
    const timed::TBand<std::int32_t> band{lo, hi, rowStart, gain, move};
    const timed::TGains<std::int32_t> gains(MaxCodes);
    EXPECT_THROW(timed::FillBandAvx2(band, codes1, 1, codes2, gains, Rule(4), 1), RangeError);
}

} // namespace
} // namespace varnik
