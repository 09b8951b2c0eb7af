// The agreement matrix and the alignment kappa: the fit's worked examples, the 0/0 stop and
// the text of the kappa value.

#include "core/agreement/Agreement.h"
#include "core/base/Errors.h"
#include "core/state/AnalysisState.h"
#include "tests/support/KappaSteps.h"
#include "tests/support/ThrowsWithText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace varnik {
namespace {

using testing_support::ComputeKappa;
using testing_support::ComputeKappaValue;
using TLines = std::vector<std::string>;

// Tallies by row, in the column order nil, code 1, ... code K; abbreviations "-", then the
// given ones.
void SetTallies(TAnalysisState& state, const std::vector<std::string>& abbreviations,
                const std::vector<std::vector<int>>& rows) {
    // CodeCount leaves nil out. Nil takes index 0, so the codes start at 1 and the given
    // abbreviations shift by one.
    state.CodeCount = static_cast<int>(abbreviations.size());
    state.Abbreviations[0].assign(1, '-');
    for (std::size_t i = 0; i < abbreviations.size(); ++i)
        state.Abbreviations[static_cast<int>(i) + 1] = abbreviations[i];
    // Only the given cells are written. The rest keep what the state held, so a table with a row
    // left out relies on the zeros of a fresh state.
    for (std::size_t a = 0; a < rows.size(); ++a) {
        for (std::size_t b = 0; b < rows[a].size(); ++b)
            state.AgreementCounts[static_cast<int>(a)][static_cast<int>(b)] = rows[a][b];
    }
}

const std::vector<std::vector<int>> WorkedTallies = {{0, 1, 0}, {2, 10, 1}, {0, 2, 8}};

// The K + 4 lines are a blank one, the title, the header, the nil row and one row per code, here 6
// for two codes.
TEST(AgreementMatrix, TabSeparatedWithKPlusFourLines) {
    TAnalysisState state;
    SetTallies(state, {"A", "B"}, WorkedTallies);
    TNotesLines notes;
    PrintAgreementMatrix(state, notes);
    EXPECT_EQ(
        (TLines{"", "Agreement matrix", " \t-\tA\tB", "-\t0\t1\t0", "A\t2\t10\t1", "B\t0\t2\t8"}),
        notes.Lines);
    EXPECT_TRUE(notes.NotesChanged);
}

TEST(Kappa, WorkedExampleConvergesAtTheThirdIteration) {
    TAnalysisState state;
    SetTallies(state, {"A", "B"}, WorkedTallies);
    int iterations = 0;
    const double kappa = ComputeKappaValue(state, &iterations);
    EXPECT_EQ(3, iterations);
    EXPECT_NEAR(0.5472, kappa, 5e-5);
    // The helper returns only the kappa, so Se is recovered from kappa = 1 - 6/Se, where 6 is the
    // sum of the tallies off the diagonal.
    EXPECT_NEAR(13.2510, 6.0 / (1.0 - kappa), 5e-4) << "SE";

    // Observed margins in row and column K+1; the tallies themselves stay.
    const int rowTotals[] = {1, 13, 10};
    const int columnTotals[] = {2, 13, 9};
    // With two codes the margins go to index 3. Row A, for example, sums to 2 + 10 + 1 = 13 in
    // [1][3], and column nil to 0 + 2 + 0 = 2 in [3][0].
    for (int a = 0; a <= 2; ++a) {
        EXPECT_EQ(rowTotals[a], state.AgreementCounts[a][3]);
        EXPECT_EQ(columnTotals[a], state.AgreementCounts[3][a]);
        for (int b = 0; b <= 2; ++b)
            EXPECT_EQ(WorkedTallies[a][b], state.AgreementCounts[a][b]);
    }

    TNotesLines notes;
    ComputeKappa(state, notes, ".");
    EXPECT_EQ((TLines{"Kappa = 0.55"}), notes.Lines);
    EXPECT_FALSE(notes.NotesChanged) << "the kappa line leaves the Notes unmarked";
}

TEST(Kappa, StopsAfterTwentyTwoIterations) {
    TAnalysisState state;
    SetTallies(state, {"A"}, {{0, 10}, {10, 0}});
    int iterations = 0;
    const double kappa = ComputeKappaValue(state, &iterations);
    EXPECT_EQ(22, iterations);
    // All 20 events are unpaired, so there are 20 disagreements, and -2/178 means that the fit
    // ended at 20 * 178/180 = 19.7778 expected ones. The tight bound pins that value, which the
    // text hides by rounding -0.0112 to -0.01.
    EXPECT_NEAR(-2.0 / 178.0, kappa, 1e-12);
    TNotesLines notes;
    ComputeKappa(state, notes, ".");
    EXPECT_EQ((TLines{"Kappa = -0.01"}), notes.Lines);
}

// Perfect agreement leaves no disagreements, so kappa is 1. In complete crossing all 10 events
// disagree where 5 are expected, and 1 - 10/5 = -1. An unused third code leaves the worked
// example's text as it was.
TEST(Kappa, WorkedCases) {
    struct {
        const char* name;
        std::vector<std::string> abbreviations;
        std::vector<std::vector<int>> tallies;
        const char* line;
    } const rows[] = {
        {"perfect agreement on three codes",
         {"A", "B", "C"},
         {{0, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 7, 0}, {0, 0, 0, 1}},
         "Kappa = 1.00"},
        {"complete crossing", {"A", "B"}, {{0, 0, 0}, {0, 0, 5}, {0, 5, 0}}, "Kappa = -1.00"},
        {"a code used by neither file",
         {"A", "B", "C"},
         {{0, 1, 0, 0}, {2, 10, 1, 0}, {0, 2, 8, 0}, {0, 0, 0, 0}},
         "Kappa = 0.55"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TAnalysisState state;
        SetTallies(state, row.abbreviations, row.tallies);
        TNotesLines notes;
        ComputeKappa(state, notes, ".");
        EXPECT_EQ((TLines{row.line}), notes.Lines);
    }
}

TEST(Kappa, UnusedCodeHasAZeroRowAndColumnInTheMatrix) {
    TAnalysisState state;
    SetTallies(state, {"A", "B", "C"}, {{0, 1, 0, 0}, {2, 10, 1, 0}, {0, 2, 8, 0}});
    TNotesLines notes;
    PrintAgreementMatrix(state, notes);
    EXPECT_EQ((TLines{"", "Agreement matrix", " \t-\tA\tB\tC", "-\t0\t1\t0\t0", "A\t2\t10\t1\t0",
                      "B\t0\t2\t8\t0", "C\t0\t0\t0\t0"}),
              notes.Lines);
}

TEST(Kappa, ZeroOverZeroStopsWithoutAKappaLine) {
    TAnalysisState state;
    SetTallies(state, {"A", "B"}, {{0, 0, 0}, {0, 6, 0}, {0, 0, 0}});
    TNotesLines notes;
    PrintAgreementMatrix(state, notes);
    // The matrix is printed before the fit, which throws on 0/0 only after it has stored the
    // margins. A caller that catches the error is therefore left with six Notes lines and filled
    // margins but no kappa.
    EXPECT_THROW_MSG(ComputeKappa(state, notes, "."), FloatError,
                     "Invalid floating point operation");
    EXPECT_EQ(6u, notes.Lines.size()) << "the agreement matrix stays, no kappa line follows";
    EXPECT_EQ(6, state.AgreementCounts[1][3]) << "the margins stay";
    EXPECT_EQ(6, state.AgreementCounts[3][1]);
}

TEST(Kappa, MarginsLeftByAnEarlierRunAreNotAddedTo) {
    TAnalysisState fresh;
    SetTallies(fresh, {"A", "B"}, WorkedTallies);
    TAnalysisState reused;
    SetTallies(reused, {"A", "B"}, WorkedTallies);
    // Index 3 is the margin position for two codes, and the loop reaches the corner [3][3] as
    // well. If the fit added to what is there, row A would come to 999 + 13 instead of 13.
    for (int i = 0; i <= 3; ++i) {
        reused.AgreementCounts[i][3] = 999;
        reused.AgreementCounts[3][i] = -7;
    }
    EXPECT_EQ(ComputeKappaValue(fresh), ComputeKappaValue(reused));
    EXPECT_EQ(13, reused.AgreementCounts[1][3]);
}

TEST(Kappa, TwoRunsGiveIdenticalLines) {
    TAnalysisState state;
    SetTallies(state, {"A", "B"}, WorkedTallies);
    TNotesLines first, second;
    PrintAgreementMatrix(state, first);
    ComputeKappa(state, first, ".");
    // The state now carries the margins of the first fit, which must change neither the matrix nor
    // the kappa.
    PrintAgreementMatrix(state, second);
    ComputeKappa(state, second, ".");
    EXPECT_EQ(first.Lines, second.Lines);
}

TEST(FormatKappa, TwoDecimalsTiesAwayFromZeroNoNegativeZero) {
    // 0.125 is held exactly in binary and is a true tie, hence 0.13; a value that rounds to zero
    // loses its sign. The separator may be several bytes long, and its literal is split before 55
    // because a hex escape takes in all hex digits that follow. The digit limit looks at the
    // rounded value: -9999999.4 becomes -9999999, but -9999999.7 rounds up to eight digits and
    // prints as -1E7.
    struct {
        double kappa;
        const char* separator;
        const char* text;
    } const rows[] = {
        {0.5472, ".", "0.55"},
        {0.125, ".", "0.13"},
        {-0.125, ".", "-0.13"},
        {0.375, ".", "0.38"},
        {0.625, ".", "0.63"},
        {-0.875, ".", "-0.88"},
        {1.125, ".", "1.13"},
        // Only an exact tie rounds away from zero: 0.235 and 0.145 are stored just below
        // their ties, and a fit that lands a hair under -0.125 is no tie either.
        {0.235, ".", "0.23"},
        {0.145, ".", "0.14"},
        {-0.12499999999999978, ".", "-0.12"},
        {0.1249999, ".", "0.12"},
        {0.994999, ".", "0.99"},
        {0.995001, ".", "1.00"},
        {1.0, ".", "1.00"},
        {-1.0, ".", "-1.00"},
        {-0.0112, ".", "-0.01"},
        {0.0, ".", "0.00"},
        {-0.0, ".", "0.00"},
        {-0.001, ".", "0.00"},
        {-0.004999, ".", "0.00"},
        {0.004999, ".", "0.00"},
        // The decimal separator is the caller's.
        {0.5472, ",", "0,55"},
        {-0.125, ",", "-0,13"},
        {-0.001, ",", "0,00"},
        {0.5472, "\xD9\xAB",
         "0\xD9\xAB"
         "55"},
        // At most 7 significant digits; beyond 7 integer digits, exponent notation.
        {123456.5, ".", "123456.50"},
        {1234567.0, ".", "1234567.00"},
        {-9999999.4, ".", "-9999999.00"},
        {12345678.0, ".", "1.234568E7"},
        {-12345678.0, ",", "-1,234568E7"},
        {-9999999.7, ".", "-1E7"},
        {1e20, ".", "1E20"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.text, FormatKappa(row.kappa, row.separator)) << row.kappa;
}

// The desktop program runs under the user's C library locale, whose decimal point may be a
// comma; the kappa text must not depend on it.
TEST(FormatKappa, IgnoresTheCLibraryNumericLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool commaLocale = false;
    // Locale names differ between systems and setlocale returns null for one that is not
    // installed, so the first that really gives a comma is used.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) {
        // The loop may have set a locale that has no decimal comma, so the saved one is put back
        // before the test is left.
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // The texts are produced while the comma locale is active and checked after it is restored,
    // since the locale belongs to the whole process and later tests would inherit it.
    const std::string negativeZero = FormatKappa(-0.001, ",");
    const std::string plain = FormatKappa(0.5472, ".");
    const std::string tie = FormatKappa(0.125, ".");
    const std::string exponent = FormatKappa(12345678.0, ".");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ("0,00", negativeZero);
    EXPECT_EQ("0.55", plain);
    EXPECT_EQ("0.13", tie);
    EXPECT_EQ("1.234568E7", exponent);
}

} // namespace
} // namespace varnik
