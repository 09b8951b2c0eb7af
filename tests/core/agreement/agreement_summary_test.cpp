// The numbers of the agreement report, worked by hand on small matrices: the per-code table,
// the overall figures, Cohen's kappa over the paired events, and the 0/0 case.

#include "core/agreement/Agreement.h"
#include "core/agreement/AgreementSummary.h"
#include "core/run/Road.h"
#include "tests/support/SamplePair.h"

#include "tests/support/CountMatrixOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnik {
namespace {

using TRows = std::vector<std::vector<int>>;

TCountMatrix Matrix(const TRows& rows) {
    return testing_support::CountMatrixOf(rows);
}

// The matrix has one more row and column than there are codes, since index 0 is nil, the side on
// which an observer recorded no event. Two codes therefore go with three rows of three counts.
// Each abbreviation is the code's first letter, so Approach becomes A.
TAgreementSummary Summarise(const TRows& rows, const std::vector<std::string>& codes) {
    std::vector<std::string> abbreviations;
    for (const std::string& code : codes)
        abbreviations.push_back(code.substr(0, 1));
    return SummariseAgreement(Matrix(rows), static_cast<int>(codes.size()), codes, abbreviations);
}

// For a code at index k, Observer1 is the sum of row k and Observer2 the sum of column k, nil
// cells included. Omissions is the cell in column nil and Commissions the one in row nil. Given is
// the rest of the row off the diagonal, Received the rest of the column. Specific is empty when
// neither observer used the code.
struct TCodeExpectation {
    std::int64_t Observer1, Observer2, Agreements, Omissions, Commissions, Given, Received;
    std::optional<double> Specific;
};

void ExpectCode(const TCodeExpectation& expected, const TCodeAgreement& row) {
    // Names the code in a failure's message, since a test calls this helper for several rows.
    SCOPED_TRACE(row.Code);
    EXPECT_EQ(expected.Observer1, row.Observer1);
    EXPECT_EQ(expected.Observer2, row.Observer2);
    EXPECT_EQ(expected.Agreements, row.Agreements);
    EXPECT_EQ(expected.Omissions, row.Omissions);
    EXPECT_EQ(expected.Commissions, row.Commissions);
    EXPECT_EQ(expected.Given, row.ConfusionsGiven);
    EXPECT_EQ(expected.Received, row.ConfusionsReceived);
    // Both sides must agree on having a value before either is dereferenced. A failed assertion
    // here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(expected.Specific.has_value(), row.SpecificAgreement.has_value());
    if (expected.Specific) {
        EXPECT_DOUBLE_EQ(*expected.Specific, *row.SpecificAgreement);
    }
}

// Rows nil, A, B in the column order nil, A, B.
const TRows WorkedTallies = {{0, 1, 0}, {2, 10, 1}, {0, 2, 8}};

TEST(AgreementSummary, WorkedExampleOfTheKappa) {
    const TAgreementSummary summary = Summarise(WorkedTallies, {"Approach", "Bite"});
    EXPECT_EQ(24, summary.N);
    EXPECT_EQ(18, summary.Agreements);
    // Every disagreement weighs 1, so this is the six counts off the diagonal: 1 + 2 + 1 + 2. The
    // expected sum below comes from an iterative fit and is compared within a tolerance.
    EXPECT_EQ(6.0, summary.So);
    EXPECT_NEAR(13.2510, summary.Se, 5e-4);
    EXPECT_DOUBLE_EQ(0.75, summary.Po);
    EXPECT_DOUBLE_EQ(1.0 - summary.Se / 24.0, summary.Pe);
    ASSERT_TRUE(summary.Kappa);
    EXPECT_DOUBLE_EQ(1.0 - 6.0 / summary.Se, *summary.Kappa);
    EXPECT_NEAR(0.5472, *summary.Kappa, 5e-5);
    EXPECT_EQ("0.55", summary.KappaText);
    EXPECT_EQ(3, summary.Iterations);
    EXPECT_TRUE(summary.Converged);
    EXPECT_TRUE(summary.UndefinedReason.empty());
    // Paired events [[10, 1], [2, 8]]: n 21, agreements 18, margins (11, 10) and (12, 9).
    ASSERT_TRUE(summary.CohenKappaPaired);
    // 222 is the sum of the margins' products, 11 * 12 + 10 * 9. Numerator and denominator are
    // both multiplied by n squared, giving 156 / 219, about 0.71.
    EXPECT_DOUBLE_EQ((21.0 * 18 - 222) / (21.0 * 21 - 222), *summary.CohenKappaPaired);

    ASSERT_EQ(2u, summary.Codes.size());
    EXPECT_EQ("Approach", summary.Codes[0].Code);
    EXPECT_EQ("A", summary.Codes[0].Abbreviation);
    // Row A is 2 + 10 + 1 = 13 and column A is 1 + 10 + 2 = 13. Specific agreement is twice the
    // agreements over both totals, 20 / 26.
    ExpectCode({13, 13, 10, 2, 1, 1, 2, 20.0 / 26}, summary.Codes[0]);
    ExpectCode({10, 9, 8, 0, 0, 2, 1, 16.0 / 19}, summary.Codes[1]);
}

TEST(AgreementSummary, OmissionsAndCommissionsOnOneCode) {
    // B: 6 agreed, 4 missed by observer 2, 3 seen by observer 2 only.
    const TAgreementSummary summary = Summarise({{0, 0, 3}, {0, 5, 0}, {4, 0, 6}}, {"A", "B"});
    ExpectCode({5, 5, 5, 0, 0, 0, 0, 1.0}, summary.Codes[0]);
    ExpectCode({10, 9, 6, 4, 3, 0, 0, 12.0 / 19}, summary.Codes[1]);
    EXPECT_EQ(18, summary.N);
    EXPECT_EQ(11, summary.Agreements);
    EXPECT_EQ(7.0, summary.So);
    EXPECT_DOUBLE_EQ(1.0 - 7.0 / 18.0, summary.Po);
    // Paired events only: perfect agreement on A and B.
    EXPECT_EQ(std::optional<double>(1.0), summary.CohenKappaPaired);
}

TEST(AgreementSummary, CodeUsedByNeitherObserverHasAnEmptyRow) {
    const TAgreementSummary two = Summarise(WorkedTallies, {"A", "B"});
    const TAgreementSummary three =
        Summarise({{0, 1, 0, 0}, {2, 10, 1, 0}, {0, 2, 8, 0}, {0, 0, 0, 0}}, {"A", "B", "C"});
    ASSERT_EQ(3u, three.Codes.size());
    // With both totals 0 the specific agreement would be 0/0, so it is empty rather than 0.
    ExpectCode({0, 0, 0, 0, 0, 0, 0, std::nullopt}, three.Codes[2]);
    EXPECT_EQ(two.N, three.N);
    // The empty code's cells start at 1 and drop out only in the first pass, so the fit
    // takes a slightly different path to nearly the same expected disagreements.
    EXPECT_NEAR(two.Se, three.Se, 1e-5);
    ASSERT_TRUE(three.Kappa);
    EXPECT_NEAR(*two.Kappa, *three.Kappa, 1e-6);
    EXPECT_EQ(two.KappaText, three.KappaText);
    // Compared exactly, unlike the fitted figures: an empty code adds only zeros to the margins
    // and needs no fit.
    EXPECT_EQ(two.CohenKappaPaired, three.CohenKappaPaired);
}

TEST(AgreementSummary, ZeroOverZeroLeavesTheKappaUndefinedWithTheReason) {
    const TAgreementSummary summary = Summarise({{0, 0, 0}, {0, 5, 0}, {0, 0, 0}}, {"A", "B"});
    EXPECT_FALSE(summary.Kappa);
    EXPECT_EQ("", summary.KappaText);
    EXPECT_EQ("Invalid floating point operation", summary.UndefinedReason);
    EXPECT_EQ(5, summary.N);
    EXPECT_EQ(0.0, summary.So);
    EXPECT_EQ(0.0, summary.Se);
    // No disagreement is observed or expected, so both proportions are 1 - 0 / 5 and the kappa's
    // ratio So / Se is 0/0.
    EXPECT_EQ(1.0, summary.Po);
    EXPECT_EQ(1.0, summary.Pe);
    EXPECT_FALSE(summary.CohenKappaPaired) << "one code only: its denominator is 0";
    ExpectCode({5, 5, 5, 0, 0, 0, 0, 1.0}, summary.Codes[0]);
    ExpectCode({0, 0, 0, 0, 0, 0, 0, std::nullopt}, summary.Codes[1]);
}

TEST(AgreementSummary, CohenKappaOfCompleteCrossingIsMinusOne) {
    const TAgreementSummary summary = Summarise({{0, 0, 0}, {0, 0, 5}, {0, 5, 0}}, {"A", "B"});
    // n is 10 with no agreement and all margins 5, so the value is (0 - 50) / (100 - 50).
    EXPECT_EQ(std::optional<double>(-1.0), summary.CohenKappaPaired);
    EXPECT_EQ("-1.00", summary.KappaText);
}

TEST(AgreementSummary, RunCountsEqualTheStateTalliesOfTheSamplePair) {
    TAnalysisState state;
    TNotesLines notes;
    TRunResult run;
    ASSERT_TRUE(testing_support::RunSamplePair(state, notes, run));
    const TCountMatrix counts = RunAgreementCounts(run);
    // Runs from 0 through CodeCount inclusive, so the nil row and column are compared too.
    for (int a = 0; a <= state.CodeCount; ++a) {
        for (int b = 0; b <= state.CodeCount; ++b)
            EXPECT_EQ(state.AgreementCounts[a][b], counts[a][b]) << a << "," << b;
    }
    const TAgreementSummary summary = SummariseAgreement(counts, run.CodeCount, {}, {});
    // The kappa line must stay the last note of the run for this comparison to hold.
    EXPECT_EQ("Kappa = " + summary.KappaText, notes.Lines.back());
    EXPECT_EQ(run.Kappa.Kappa(), summary.Kappa);
}

} // namespace
} // namespace varnik
