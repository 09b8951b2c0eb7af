/*
 * Turns an agreement matrix into per-code rows and overall figures. The public overloads check k
 * before one shared template sums the cells, builds a row per code and fits kappa twice, once as
 * the kappa line does and once to convergence. Cohen's kappa is worked out separately from cells
 * 1..k. The last functions read a run's sparse tallies instead, for one segment pair or summed
 * into a full matrix.
 */
#include "core/agreement/AgreementSummary.h"

#include "core/agreement/Agreement.h"
#include "core/base/Errors.h"
#include "core/base/WrapAdd.h"

namespace varnik {
namespace {

// Only the upper end is checked, so index must not be negative; callers pass code - 1 with code
// starting at 1.
std::string NameAt(const std::vector<std::string>& names, int index) {
    return index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                  : std::string();
}

// 2 x agreements / (observer 1 + observer 2): nothing when neither observer coded it.
void SetSpecificAgreement(TCodeAgreement& row) {
    // An agreement is counted in both totals, hence the factor 2. With totals 10 and 8 and 6
    // agreements the result is 12 / 18, about 0.67.
    const std::int64_t totals = row.Observer1 + row.Observer2;
    if (totals != 0)
        row.SpecificAgreement =
            2.0 * static_cast<double>(row.Agreements) / static_cast<double>(totals);
}

// Expects code in 1..k. For code 0 the diagonal cell and the nil cell would be the same one and
// would be subtracted twice below.
template <typename TMatrix> TCodeAgreement CodeRow(const TMatrix& counts, int k, int code) {
    TCodeAgreement row;
    for (int other = 0; other <= k; ++other) {
        row.Observer1 += counts[code][other];
        row.Observer2 += counts[other][code];
    }
    row.Agreements = counts[code][code];
    row.Omissions = counts[code][0];
    row.Commissions = counts[0][code];
    // The row total already holds the diagonal and the nil cell, so what remains is the other
    // codes. A row with 2 nil, 6 agreed and 3 elsewhere totals 11, and 11 - 6 - 2 gives 3.
    row.ConfusionsGiven = row.Observer1 - row.Agreements - row.Omissions;
    row.ConfusionsReceived = row.Observer2 - row.Agreements - row.Commissions;
    SetSpecificAgreement(row);
    return row;
}

// Cohen's kappa over codes 1..K, nil row and column left out: (n d - sum r c) / (n^2 - sum r c)
// with n the paired events, d the agreements and r, c the margins. The denominator is
// written as sum r (n - c), a sum of non-negative terms, so it is 0 exactly when it should be.
template <typename TMatrix> std::optional<double> CohenKappaPaired(const TMatrix& counts, int k) {
    // Rows 4 1 and 1 4 give n = 10, diagonal 8 and margins of 5 each. Then chance is 25 + 25 = 50,
    // the denominator is 5 x 5 + 5 x 5 = 50, and kappa is (80 - 50) / 50 = 0.6.
    double n = 0.0;
    double diagonal = 0.0;
    std::vector<double> rows(static_cast<std::size_t>(k) + 1, 0.0);
    std::vector<double> columns(rows.size(), 0.0);
    for (int a = 1; a <= k; ++a) {
        for (int b = 1; b <= k; ++b) {
            n += counts[a][b];
            rows[static_cast<std::size_t>(a)] += counts[a][b];
            columns[static_cast<std::size_t>(b)] += counts[a][b];
        }
        diagonal += counts[a][a];
    }
    double chance = 0.0;
    double denominator = 0.0;
    for (std::size_t c = 1; c < rows.size(); ++c) {
        chance += rows[c] * columns[c];
        denominator += rows[c] * (n - columns[c]);
    }
    // Zero when no events are paired, and also when both observers gave every paired event the
    // same code: then n - columns[c] is 0 for that code and rows[c] is 0 for the others.
    if (denominator == 0.0)
        return std::nullopt;
    return (n * diagonal - chance) / denominator;
}

template <typename TMatrix>
TAgreementSummary Summarise(const TMatrix& counts, int k, const std::vector<std::string>& codes,
                            const std::vector<std::string>& abbreviations) {
    TAgreementSummary summary;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            summary.N += counts[a][b];
        // Nil-nil tallies count towards N but not as agreements.
        if (a > 0)
            summary.Agreements += counts[a][a];
    }
    for (int code = 1; code <= k; ++code) {
        TCodeAgreement row = CodeRow(counts, k, code);
        row.Code = NameAt(codes, code - 1);
        row.Abbreviation = NameAt(abbreviations, code - 1);
        summary.Codes.push_back(std::move(row));
    }

    const TKappaFit fit = FitKappa(counts, k);
    summary.So = fit.Observed;
    summary.Se = fit.Expected;
    summary.Iterations = fit.Iterations;
    summary.Converged = fit.Converged;
    // With N at 0 the division is skipped, so Po and Pe keep their initial 0. With N = 20 and SO =
    // 5, Po is 0.75.
    if (summary.N != 0) {
        const double n = static_cast<double>(summary.N);
        summary.Po = 1.0 - fit.Observed / n;
        summary.Pe = 1.0 - fit.Expected / n;
    }
    // Kappa() throws when SE is 0, so Defined() has to be asked first. The other branch takes only
    // the error's text and throws nothing.
    if (fit.Defined()) {
        summary.Kappa = fit.Kappa();
        summary.KappaText = FormatKappa(*summary.Kappa, ".");
    } else {
        summary.UndefinedReason = FloatError::Invalid().what();
    }
    // This fit has its own SE, so it is tested for 0/0 on its own and not by the result of the
    // first fit.
    const TKappaFit converged = FitKappaConverged(counts, k);
    summary.ConvergedSe = converged.Expected;
    summary.ConvergedIterations = converged.Iterations;
    if (converged.Defined())
        summary.ConvergedKappa = converged.Kappa();
    summary.CohenKappaPaired = CohenKappaPaired(counts, k);
    return summary;
}

} // namespace

TAgreementSummary SummariseAgreement(const TCountMatrix& counts, int k,
                                     const std::vector<std::string>& codes,
                                     const std::vector<std::string>& abbreviations) {
    // Must come before Summarise, which indexes the matrix by k without checking.
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    return Summarise(counts, k, codes, abbreviations);
}

TAgreementSummary SummariseAgreement(const TCodeTallies& counts, int k,
                                     const std::vector<std::string>& codes,
                                     const std::vector<std::string>& abbreviations) {
    return SummariseAgreement(counts.Matrix(), k, codes, abbreviations);
}

TAgreementSummary SummariseAgreement(const TCodeMatrix& counts, int k,
                                     const std::vector<std::string>& codes,
                                     const std::vector<std::string>& abbreviations) {
    // The limit here is the table's own code count, since such a table can have any size.
    if (k < 0 || k > counts.CodeCount())
        throw RangeError();
    return Summarise(counts, k, codes, abbreviations);
}

// The ratio is taken from the summed totals, not averaged over codes, so frequent codes weigh
// more. Totals 10 and 8 with 6 agreements, plus 1 and 1 with 1, give 14 / 20 = 0.7, where the mean
// of the two ratios would be about 0.83.
TCodeAgreement AllCodes(const TAgreementSummary& summary) {
    TCodeAgreement all;
    all.Code = "all";
    for (const TCodeAgreement& code : summary.Codes) {
        all.Observer1 += code.Observer1;
        all.Observer2 += code.Observer2;
        all.Agreements += code.Agreements;
        all.Omissions += code.Omissions;
        all.Commissions += code.Commissions;
        all.ConfusionsGiven += code.ConfusionsGiven;
        all.ConfusionsReceived += code.ConfusionsReceived;
    }
    SetSpecificAgreement(all);
    return all;
}

std::int64_t SegmentAgreements(const TRunResult& run, const TSegmentResult& segment) {
    std::int64_t agreements = 0;
    for (const TTallyCell& cell : run.TalliesOf(segment)) {
        if (cell.First() != 0 && cell.First() == cell.Second())
            agreements += cell.Count;
    }
    return agreements;
}

TCountMatrix RunAgreementCounts(const TRunResult& run) {
    TCountMatrix counts{};
    for (const TTallyCell& cell : run.Tallies) {
        // A reference, so that the sum is written back into the matrix. It stays in the cell's 32
        // bits, whereas SegmentAgreements adds up in 64.
        std::int32_t& count = counts[cell.First()][cell.Second()];
        count = WrapAdd(count, cell.Count);
    }
    return counts;
}

} // namespace varnik
