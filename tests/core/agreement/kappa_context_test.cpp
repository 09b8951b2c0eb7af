// The figures beside the kappa, rebuilt from their definitions in docs/report-format.md ("What
// explains the kappa"): D_max by searching every matrix with the observed margins and nil-nil at
// 0 for the largest diagonal, the kappa's maximum as that matrix's kappa by the kappa line's fit,
// the proportion paired and the paired agreement counted from the cells. Hand-made tables with
// the edge cases (one code, nothing paired, no event, 0/0), then random small tables.

#include "core/agreement/Agreement.h"
#include "core/agreement/KappaContext.h"

#include "tests/support/CountMatrixOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace varnik {
namespace {

using TRows = std::vector<std::vector<std::int32_t>>;

TCountMatrix Matrix(const TRows& rows) {
    return testing_support::CountMatrixOf(rows);
}

int CodeCount(const TRows& rows) {
    return static_cast<int>(rows.size()) - 1;
}

// Every non-negative matrix with these row and column totals and cell [0][0] at 0, cell by
// cell; best is the one with the largest diagonal over codes 1..K.
void Search(TRows& m, std::size_t cell, std::vector<std::int32_t>& rows,
            std::vector<std::int32_t>& columns, std::optional<TRows>& best) {
    const std::size_t size = m.size();
    if (cell == size * size) {
        if (std::any_of(rows.begin(), rows.end(), [](int r) { return r != 0; }))
            return;
        auto diagonal = [](const TRows& t) {
            std::int64_t d = 0;
            for (std::size_t k = 1; k < t.size(); ++k)
                d += t[k][k];
            return d;
        };
        if (!best || diagonal(m) > diagonal(*best))
            best = m;
        return;
    }
    const std::size_t a = cell / size;
    const std::size_t b = cell % size;
    const bool lastInRow = b + 1 == size;
    const bool lastInColumn = a + 1 == size;
    const std::int32_t most = a == 0 && b == 0 ? 0 : std::min(rows[a], columns[b]);
    for (std::int32_t v = 0; v <= most; ++v) {
        if (lastInRow && v != rows[a])
            continue;
        if (lastInColumn && v != columns[b])
            continue;
        m[a][b] = v;
        rows[a] -= v;
        columns[b] -= v;
        Search(m, cell + 1, rows, columns, best);
        rows[a] += v;
        columns[b] += v;
    }
    m[a][b] = 0;
}

TRows LargestDiagonal(const TRows& observed) {
    const std::size_t size = observed.size();
    std::vector<std::int32_t> rows(size, 0);
    std::vector<std::int32_t> columns(size, 0);
    for (std::size_t a = 0; a < size; ++a) {
        for (std::size_t b = 0; b < size; ++b) {
            rows[a] += observed[a][b];
            columns[b] += observed[a][b];
        }
    }
    TRows m(size, std::vector<std::int32_t>(size, 0));
    std::optional<TRows> best;
    Search(m, 0, rows, columns, best);
    return *best; // the observed matrix itself is one
}

struct TExpected {
    std::int64_t MaximumAgreements;
    std::int64_t Events;
    std::int64_t PairedColumns;
    std::optional<double> ProportionPaired;
    std::optional<double> PairedAgreement;
};

struct TCase {
    const char* Name;
    TRows Rows; // nil, then codes; columns alike
    TExpected Expected;
};

void ExpectOptional(const std::optional<double>& expected, const std::optional<double>& actual) {
    ASSERT_EQ(expected.has_value(), actual.has_value());
    if (expected) {
        EXPECT_NEAR(*expected, *actual, 1e-12);
    }
}

// The kappa's maximum from its definition: the kappa line's kappa of the matrix with the
// largest diagonal; nothing when that is 0/0.
std::optional<double> MaximumKappaByDefinition(const TRows& rows) {
    const TKappaFit fit = FitKappa(Matrix(LargestDiagonal(rows)), CodeCount(rows));
    return fit.Defined() ? std::optional<double>(fit.Kappa()) : std::nullopt;
}

void ExpectContext(const TRows& rows) {
    const TKappaFit fit = FitKappa(Matrix(rows), CodeCount(rows));
    const TKappaContext context = KappaContextOf(rows, fit.Expected);
    const TRows best = LargestDiagonal(rows);
    std::int64_t diagonal = 0;
    for (std::size_t k = 1; k < best.size(); ++k)
        diagonal += best[k][k];
    EXPECT_EQ(diagonal, context.MaximumAgreements);
    ExpectOptional(MaximumKappaByDefinition(rows), context.MaximumKappa);
}

TEST(KappaContext, HandMadeTables) {
    const std::vector<TCase> cases = {
        {"worked example", {{0, 1, 0}, {2, 10, 1}, {0, 2, 8}}, {21, 45, 21, 42.0 / 45, 18.0 / 21}},
        {"agreement already the most",
         {{0, 1, 0}, {1, 5, 0}, {0, 0, 4}},
         {9, 20, 9, 18.0 / 20, 1.0}},
        // Codes coded as often by both, all confused: the margins allow a full diagonal.
        {"swapped codes", {{0, 0, 0}, {0, 0, 3}, {0, 3, 0}}, {6, 12, 6, 1.0, 0.0}},
        // The nil row and column take more than the codes' surplus: P bounds D_max.
        {"nil beyond the surplus", {{0, 2, 0}, {0, 3, 0}, {2, 0, 3}}, {6, 16, 6, 12.0 / 16, 1.0}},
        {"one code, never paired", {{0, 1}, {1, 0}}, {0, 2, 0, 0.0, std::nullopt}},
        {"one code, all agree (0/0)", {{0, 0}, {0, 4}}, {4, 8, 4, 1.0, 1.0}},
        {"only nil cells", {{0, 2, 1}, {3, 0, 0}, {1, 0, 0}}, {0, 7, 0, 0.0, std::nullopt}},
        {"no event", {{0}}, {0, 0, 0, std::nullopt, std::nullopt}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TKappaFit fit = FitKappa(Matrix(c.Rows), CodeCount(c.Rows));
        const TKappaContext context = KappaContextOf(c.Rows, fit.Expected);
        EXPECT_EQ(c.Expected.MaximumAgreements, context.MaximumAgreements);
        EXPECT_EQ(c.Expected.Events, context.Events);
        EXPECT_EQ(c.Expected.PairedColumns, context.PairedColumns);
        ExpectOptional(c.Expected.ProportionPaired, context.ProportionPaired);
        ExpectOptional(c.Expected.PairedAgreement, context.PairedAgreement);
        ExpectContext(c.Rows);
    }
}

TEST(KappaContext, WorkedExampleMaximumAsDocumented) {
    const TRows rows = {{0, 1, 0}, {2, 10, 1}, {0, 2, 8}};
    const TKappaFit fit = FitKappa(Matrix(rows), 2);
    const TKappaContext context = KappaContextOf(rows, fit.Expected);
    ASSERT_TRUE(context.MaximumKappa.has_value());
    EXPECT_NEAR(0.7736018974436837, *context.MaximumKappa, 1e-9);
    EXPECT_GE(*context.MaximumKappa, fit.Kappa());
}

TEST(KappaContext, UndefinedWhereTheFitIsZeroOverZero) {
    const TRows rows = {{0, 0}, {0, 4}};
    EXPECT_FALSE(KappaContextOf(rows, FitKappa(Matrix(rows), 1).Expected).MaximumKappa);
    EXPECT_FALSE(KappaContextOf(TRows{}, 0.0).ProportionPaired);
}

// Random small tables (K = 1 to 2, a few columns), seeded: D_max as the search finds it.
TEST(KappaContext, RandomTablesAgreeWithTheSearch) {
    std::mt19937 engine(20270103);
    for (int trial = 0; trial < 150; ++trial) {
        const std::size_t size = 2 + engine() % 2;
        TRows rows(size, std::vector<std::int32_t>(size, 0));
        for (std::size_t a = 0; a < size; ++a) {
            for (std::size_t b = 0; b < size; ++b) {
                if (a != 0 || b != 0)
                    rows[a][b] = static_cast<std::int32_t>(engine() % 4);
            }
        }
        SCOPED_TRACE(trial);
        ExpectContext(rows);
    }
}

} // namespace
} // namespace varnik
