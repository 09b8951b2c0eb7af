#include "core/agreement/Agreement.h"

#include "core/base/DecimalText.h"
#include "core/base/Errors.h"
#include "core/base/IntegerText.h"
#include "core/base/WrapAdd.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace varnik {
namespace {

// The expected frequencies of codes 0..k, row after row.
class TFitMatrix {
public:
    explicit TFitMatrix(int k)
        : size_(k + 1), cells_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_)) {}
    double& operator()(int a, int b) { return cells_[Offset(a, b)]; }
    double operator()(int a, int b) const { return cells_[Offset(a, b)]; }

private:
    std::size_t Offset(int a, int b) const {
        return static_cast<std::size_t>(a) * static_cast<std::size_t>(size_) +
               static_cast<std::size_t>(b);
    }
    int size_;
    std::vector<double> cells_;
};

// Observed row totals (file 1's codes) and column totals (file 2's codes). An event file's
// tallies are 32-bit sums that wrap, and so are their margins (TSum std::int32_t, summed by
// WrapAdd); a table of any size sums in 64 bits.
template <typename TSum, typename TMatrix>
TObservedMargins ObservedMargins(const TMatrix& counts, int k) {
    std::vector<TSum> rows(static_cast<std::size_t>(k) + 1, 0);
    std::vector<TSum> columns(rows.size(), 0);
    TObservedMargins margins(k);
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b) {
            const auto count = counts[a][b];
            rows[static_cast<std::size_t>(a)] = WrapAdd(rows[static_cast<std::size_t>(a)], count);
            columns[static_cast<std::size_t>(b)] =
                WrapAdd(columns[static_cast<std::size_t>(b)], count);
            if (a != b)
                margins.OffDiagonal += count;
        }
    }
    for (std::size_t c = 0; c < rows.size(); ++c) {
        margins.Rows[c] = static_cast<double>(rows[c]);
        margins.Columns[c] = static_cast<double>(columns[c]);
    }
    return margins;
}

// One pass of the fit over the columns (byColumn) or the rows: every total first, then every
// line scaled to its observed total. The nil-nil cell is never scaled.
void ScalePass(TFitMatrix& e, const TObservedMargins& margins, int k, bool byColumn,
               std::vector<double>& fitted) {
    for (int line = 0; line <= k; ++line) {
        double total = 0.0;
        for (int other = 0; other <= k; ++other)
            total += byColumn ? e(other, line) : e(line, other);
        fitted[static_cast<std::size_t>(line)] = total;
    }
    for (int line = 0; line <= k; ++line) {
        const double observed = byColumn ? margins.Columns[static_cast<std::size_t>(line)]
                                         : margins.Rows[static_cast<std::size_t>(line)];
        const double lineTotal = fitted[static_cast<std::size_t>(line)];
        const double factor = lineTotal > 0.0 ? observed / lineTotal : 1.0;
        for (int other = 0; other <= k; ++other) {
            const int a = byColumn ? other : line;
            const int b = byColumn ? line : other;
            if (a != 0 || b != 0)
                e(a, b) *= factor;
        }
    }
}

bool Converged(const TFitMatrix& e, const TFitMatrix& previous, int k, double tolerance) {
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b) {
            if (std::fabs(e(a, b) - previous(a, b)) > tolerance)
                return false;
        }
    }
    return true;
}

// The fit: start values 1 (the nil-nil cell 0), then iterations of a column pass and a row
// pass until no cell moved by more than tolerance over a whole iteration, or the cap. Its
// cost is (k + 1)^2 cells an iteration, whatever the size of the table the margins came from.
TKappaFit FitToMargins(const TObservedMargins& margins, int k, double tolerance,
                       int maxIterations) {
    if (k < 0 || margins.Rows.size() <= static_cast<std::size_t>(k) ||
        margins.Columns.size() <= static_cast<std::size_t>(k))
        throw RangeError();
    TFitMatrix e(k);
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            e(a, b) = 1.0;
    }
    e(0, 0) = 0.0;
    TKappaFit fit;
    TFitMatrix previous(k);
    std::vector<double> fitted(static_cast<std::size_t>(k) + 1);
    do {
        ++fit.Iterations;
        previous = e;
        ScalePass(e, margins, k, true, fitted);
        ScalePass(e, margins, k, false, fitted);
        fit.Converged = Converged(e, previous, k, tolerance);
    } while (!fit.Converged && fit.Iterations < maxIterations);

    fit.Observed = margins.OffDiagonal;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b) {
            if (a != b)
                fit.Expected += e(a, b);
        }
    }
    return fit;
}

TKappaFit FitConverged(const TObservedMargins& margins) {
    const int k = static_cast<int>(margins.Rows.size()) - 1;
    double total = 0.0;
    for (int a = 0; a <= k; ++a)
        total += margins.Rows[static_cast<std::size_t>(a)];
    return FitToMargins(margins, k, ConvergedTolerance * std::max(total, 1.0),
                        ConvergedMaxIterations);
}

// abbreviation(i): the heading of code i's row and column.
template <typename TMatrix, typename TNameOf>
void PrintMatrix(const TMatrix& counts, int k, const TNameOf& abbreviation, TNotesSink& notes) {
    notes.AppendLine("");
    notes.AppendLine("Agreement matrix");
    std::string line = " ";
    for (int i = 0; i <= k; ++i) {
        line += '\t';
        line += abbreviation(i);
    }
    notes.AppendLine(line);
    for (int a = 0; a <= k; ++a) {
        line = abbreviation(a);
        for (int b = 0; b <= k; ++b) {
            line += '\t';
            AppendInteger(line, counts[a][b]);
        }
        notes.AppendLine(line);
    }
    notes.MarkNotesChanged();
}

// std::to_chars, not printf: the C library's numeric locale (the desktop program runs under
// the user's) must change neither the digits nor the point.
std::string DecimalText(double value, std::chars_format format, int precision) {
    return FormatDecimal(value, format, precision);
}

std::string FixedText(double magnitude, int decimals) {
    // An exact tie at the third decimal (only n/8 for odd n is representable) rounds away
    // from zero; every other value has no tie, and to_chars rounds it exactly.
    if (decimals == 2 && std::fmod(magnitude * 8.0, 2.0) == 1.0) {
        const double cents = std::floor(magnitude * 100.0 + 0.5);
        std::string digits = DecimalText(cents, std::chars_format::fixed, 0);
        if (digits.size() < 3)
            digits = std::string(3 - digits.size(), '0') + digits;
        return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
    }
    std::string fixed = DecimalText(magnitude, std::chars_format::fixed, decimals);
    if (decimals < 2)
        fixed += (decimals == 0 ? std::string(".00") : std::string(2 - decimals, '0'));
    return fixed;
}

// The magnitude rounded to 7 significant digits, as to_chars writes it: "d.dddddde+xx".
std::string SevenDigits(double magnitude) {
    return DecimalText(magnitude, std::chars_format::scientific, 6);
}

int DecimalExponent(const std::string& sevenDigits) {
    const std::size_t e = sevenDigits.find('e');
    int exponent = 0;
    if (e != std::string::npos) {
        const char* first = sevenDigits.data() + e + 1;
        if (*first == '+')
            ++first;
        std::from_chars(first, sevenDigits.data() + sevenDigits.size(), exponent);
    }
    return exponent;
}

std::string ExponentText(const std::string& sevenDigits) {
    const std::size_t e = sevenDigits.find('e');
    std::string mantissa = sevenDigits.substr(0, e);
    while (mantissa.back() == '0')
        mantissa.pop_back();
    if (mantissa.back() == '.')
        mantissa.pop_back();
    return mantissa + "E" + std::to_string(DecimalExponent(sevenDigits));
}

} // namespace

void PrintAgreementMatrix(const TAnalysisState& state, TNotesSink& notes) {
    PrintMatrix(
        state.AgreementCounts, state.CodeCount,
        [&](int i) -> const std::string& { return state.Abbreviations[i]; }, notes);
}

void PrintAgreementMatrix(const TCodeMatrix& counts, const std::vector<std::string>& abbreviations,
                          TNotesSink& notes) {
    const int k = counts.CodeCount();
    if (abbreviations.size() <= static_cast<std::size_t>(k))
        throw RangeError();
    PrintMatrix(
        counts, k,
        [&](int i) -> const std::string& { return abbreviations[static_cast<std::size_t>(i)]; },
        notes);
}

double TKappaFit::Kappa() const {
    if (!Defined())
        throw FloatError::Invalid();
    return 1.0 - Observed / Expected;
}

TKappaFit FitKappa(const TCountMatrix& counts, int k) {
    return FitKappaToMargins(MarginsOf(counts, k), k);
}

TKappaFit FitKappa(const TCodeMatrix& counts, int k) {
    return FitKappaToMargins(MarginsOf(counts, k), k);
}

TObservedMargins MarginsOf(const TCountMatrix& counts, int k) {
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    return ObservedMargins<std::int32_t>(counts, k);
}

TObservedMargins MarginsOf(const TCodeMatrix& counts, int k) {
    if (k < 0 || k > counts.CodeCount())
        throw RangeError();
    return ObservedMargins<std::int64_t>(counts, k);
}

TKappaFit FitKappaToMargins(const TObservedMargins& margins, int k) {
    return FitToMargins(margins, k, KappaTolerance, KappaMaxIterations);
}

TKappaFit FitKappaConverged(const TCountMatrix& counts, int k) {
    return FitConverged(MarginsOf(counts, k));
}

TKappaFit FitKappaConverged(const TCodeMatrix& counts, int k) {
    return FitConverged(MarginsOf(counts, k));
}

TKappaFit ComputeKappaFit(TAnalysisState& state) {
    const int k = state.CodeCount;
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    TCountMatrix& counts = state.AgreementCounts;
    const TObservedMargins margins = MarginsOf(counts, k);
    const int margin = k + 1;
    for (int a = 0; a <= k; ++a) {
        counts[a][margin] = static_cast<std::int32_t>(margins.Rows[static_cast<std::size_t>(a)]);
        counts[margin][a] = static_cast<std::int32_t>(margins.Columns[static_cast<std::size_t>(a)]);
    }
    return FitKappaToMargins(margins, k);
}

void PrintKappaLine(const TKappaFit& fit, TNotesSink& notes, std::string_view decimalSeparator) {
    notes.AppendLine("Kappa = " + FormatKappa(fit.Kappa(), decimalSeparator));
}

std::string FormatKappa(double kappa, std::string_view decimalSeparator) {
    const double magnitude = std::fabs(kappa);
    // At most 7 significant digits: the decimals shrink as the integer part grows, and the
    // integer digits are counted after rounding to 7 digits (9999999.7 has 8 of them).
    const std::string sevenDigits = SevenDigits(magnitude);
    const int integerDigits = std::max(1, DecimalExponent(sevenDigits) + 1);
    std::string text;
    if (integerDigits > 7) {
        text = ExponentText(sevenDigits);
    } else {
        text = FixedText(magnitude, std::min(2, 7 - integerDigits));
    }
    // A value that rounds to zero has no sign.
    const bool isZero = text.find_first_not_of("0.") == std::string::npos;
    const std::string sign = kappa < 0 && !isZero ? "-" : "";
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return sign + text;
    return sign + text.substr(0, point) + std::string(decimalSeparator) + text.substr(point + 1);
}

} // namespace varnik
