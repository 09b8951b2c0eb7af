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

namespace varnik {
namespace {

using TFitMatrix = std::array<std::array<double, MaxCodes + 1>, MaxCodes + 1>;

// Observed row totals (file 1's codes) and column totals (file 2's codes), 32-bit sums that
// wrap like the tallies themselves.
struct TMargins {
    std::array<std::int32_t, MaxCodes + 1> Rows{};
    std::array<std::int32_t, MaxCodes + 1> Columns{};
};

TMargins ObservedMargins(const TCountMatrix& counts, int k) {
    TMargins margins;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b) {
            margins.Rows[a] = WrapAdd(margins.Rows[a], counts[a][b]);
            margins.Columns[b] = WrapAdd(margins.Columns[b], counts[a][b]);
        }
    }
    return margins;
}

// One pass of the fit over the columns (byColumn) or the rows: every total first, then every
// line scaled to its observed total. The nil-nil cell is never scaled.
void ScalePass(TFitMatrix& e, const TObservedMargins& margins, int k, bool byColumn) {
    std::array<double, MaxCodes + 1> fitted{};
    for (int line = 0; line <= k; ++line) {
        double total = 0.0;
        for (int other = 0; other <= k; ++other)
            total += byColumn ? e[other][line] : e[line][other];
        fitted[line] = total;
    }
    for (int line = 0; line <= k; ++line) {
        const double observed = byColumn ? margins.Columns[line] : margins.Rows[line];
        const double factor = fitted[line] > 0.0 ? observed / fitted[line] : 1.0;
        for (int other = 0; other <= k; ++other) {
            const int a = byColumn ? other : line;
            const int b = byColumn ? line : other;
            if (a != 0 || b != 0)
                e[a][b] *= factor;
        }
    }
}

bool Converged(const TFitMatrix& e, const TFitMatrix& previous, int k, double tolerance) {
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b) {
            if (std::fabs(e[a][b] - previous[a][b]) > tolerance)
                return false;
        }
    }
    return true;
}

// The fit: start values 1 (the nil-nil cell 0), then iterations of a column pass and a row
// pass until no cell moved by more than tolerance over a whole iteration, or the cap.
TKappaFit FitToMargins(const TObservedMargins& margins, int k, double tolerance,
                       int maxIterations) {
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    TFitMatrix e{};
    for (int a = 0; a <= k; ++a)
        e[a].fill(1.0);
    e[0][0] = 0.0;
    TKappaFit fit;
    TFitMatrix previous;
    do {
        ++fit.Iterations;
        previous = e;
        ScalePass(e, margins, k, true);
        ScalePass(e, margins, k, false);
        fit.Converged = Converged(e, previous, k, tolerance);
    } while (!fit.Converged && fit.Iterations < maxIterations);

    fit.Observed = margins.OffDiagonal;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b) {
            if (a != b)
                fit.Expected += e[a][b];
        }
    }
    return fit;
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
    const int k = state.CodeCount;
    notes.AppendLine("");
    notes.AppendLine("Agreement matrix");
    std::string line = " ";
    for (int i = 0; i <= k; ++i) {
        line += '\t';
        line += state.Abbreviations[i];
    }
    notes.AppendLine(line);
    for (int a = 0; a <= k; ++a) {
        line = state.Abbreviations[a];
        for (int b = 0; b <= k; ++b) {
            line += '\t';
            AppendInteger(line, state.AgreementCounts[a][b]);
        }
        notes.AppendLine(line);
    }
    notes.MarkNotesChanged();
}

double TKappaFit::Kappa() const {
    if (!Defined())
        throw FloatError::Invalid();
    return 1.0 - Observed / Expected;
}

TKappaFit FitKappa(const TCountMatrix& counts, int k) {
    return FitKappaToMargins(MarginsOf(counts, k), k);
}

TObservedMargins MarginsOf(const TCountMatrix& counts, int k) {
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    const TMargins sums = ObservedMargins(counts, k);
    TObservedMargins margins;
    for (int a = 0; a <= k; ++a) {
        margins.Rows[a] = sums.Rows[a];
        margins.Columns[a] = sums.Columns[a];
        for (int b = 0; b <= k; ++b) {
            if (a != b)
                margins.OffDiagonal += counts[a][b];
        }
    }
    return margins;
}

TKappaFit FitKappaToMargins(const TObservedMargins& margins, int k) {
    return FitToMargins(margins, k, KappaTolerance, KappaMaxIterations);
}

TKappaFit FitKappaConverged(const TCountMatrix& counts, int k) {
    const TObservedMargins margins = MarginsOf(counts, k);
    double total = 0.0;
    for (int a = 0; a <= k; ++a)
        total += margins.Rows[a];
    return FitToMargins(margins, k, ConvergedTolerance * std::max(total, 1.0),
                        ConvergedMaxIterations);
}

TKappaFit ComputeKappaFit(TAnalysisState& state) {
    const int k = state.CodeCount;
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    TCountMatrix& counts = state.AgreementCounts;
    const TMargins margins = ObservedMargins(counts, k);
    const int margin = k + 1;
    for (int a = 0; a <= k; ++a) {
        counts[a][margin] = margins.Rows[a];
        counts[margin][a] = margins.Columns[a];
    }
    return FitKappa(counts, k);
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
