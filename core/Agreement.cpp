/*
 * Turns the tallied code pairs of a run into the printed matrix and the kappa line.
 * ComputeKappaValue sums the margins, alternates column and row scaling until the expected table
 * settles, then compares the off-diagonal sums. The margins are stored in the caller's counts,
 * where ScalePass reads them, so they have to be computed before the fit. FormatKappa picks fixed
 * or exponent text by the size of the number.
 */
#include "Agreement.h"

#include "Errors.h"
#include "IntegerText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace varnik {
namespace {

using TFitMatrix = std::vector<std::vector<double>>;

// The margins are cleared first because the sums are built up in place; without that, a second
// call would add to the old ones. The corner where margin row and column meet is left alone.
void ComputeObservedMargins(TCountMatrix& counts, int k) {
    const int margin = k + 1;
    for (int a = 0; a <= k; ++a) {
        counts[a][margin] = 0;
        counts[margin][a] = 0;
    }
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b) {
            // Counts are 32-bit; a sum beyond that wraps, on purpose and well defined.
            const auto add = [](std::int32_t& total, std::int32_t value) {
                total = static_cast<std::int32_t>(static_cast<std::uint32_t>(total) +
                                                  static_cast<std::uint32_t>(value));
            };
            add(counts[a][margin], counts[a][b]);
            add(counts[margin][b], counts[a][b]);
        }
    }
}

// One pass of the fit over the columns (byColumn) or the rows: every total first, then every
// line scaled to its observed total. The nil-nil cell is never scaled.
void ScalePass(TFitMatrix& e, const TCountMatrix& counts, int k, bool byColumn) {
    const int margin = k + 1;
    std::vector<double> fitted(static_cast<std::size_t>(k + 1), 0.0);
    for (int line = 0; line <= k; ++line) {
        double total = 0.0;
        for (int other = 0; other <= k; ++other)
            total += byColumn ? e[other][line] : e[line][other];
        fitted[line] = total;
    }
    for (int line = 0; line <= k; ++line) {
        const double observed = byColumn ? counts[margin][line] : counts[line][margin];
        // A line whose fitted total is 0 keeps factor 1 instead of dividing by 0. An unused code
        // leads here: its observed total of 0 scales its cells to 0, and later passes find nothing
        // left to scale.
        const double factor = fitted[line] > 0.0 ? observed / fitted[line] : 1.0;
        for (int other = 0; other <= k; ++other) {
            const int a = byColumn ? other : line;
            const int b = byColumn ? line : other;
            if (a != 0 || b != 0)
                e[a][b] *= factor;
        }
    }
}

// The test is on the absolute change of each cell over a whole round, columns and rows, not on a
// relative one.
bool Converged(const TFitMatrix& e, const TFitMatrix& previous) {
    for (std::size_t a = 0; a < e.size(); ++a) {
        for (std::size_t b = 0; b < e.size(); ++b) {
            if (std::fabs(e[a][b] - previous[a][b]) > KappaTolerance)
                return false;
        }
    }
    return true;
}

std::string FixedText(double magnitude, int decimals) {
    char text[64];
    // An exact tie at the third decimal (only n/8 for odd n is representable) rounds away
    // from zero; every other value has no tie, and printf rounds it exactly.
    if (decimals == 2 && std::fmod(magnitude * 8.0, 2.0) == 1.0) {
        // For 0.125 this gives floor(12.5 + 0.5) = 13 cents; padding makes "013", which is cut
        // into "0" and "13" and reads 0.13.
        const double cents = std::floor(magnitude * 100.0 + 0.5);
        std::snprintf(text, sizeof text, "%.0f", cents);
        std::string digits = text;
        while (digits.size() < 3)
            digits.insert(0, "0");
        return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
    }
    std::snprintf(text, sizeof text, "%.*f", decimals, magnitude);
    std::string fixed = text;
    // Fills up to two decimals: 123456.78 printed with one decimal is 123456.8 and becomes
    // 123456.80.
    if (decimals < 2)
        fixed += (decimals == 0 ? std::string(".00") : std::string(2 - decimals, '0'));
    return fixed;
}

// Drops the padding printf adds, such as the plus sign and leading zero of the exponent: 12345678
// goes from 1.234568E+07 to 1.234568E7.
std::string ExponentText(double magnitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6E", magnitude);
    std::string mantissa = text;
    const std::size_t e = mantissa.find('E');
    std::string exponent = mantissa.substr(e + 1);
    mantissa.resize(e);
    while (mantissa.back() == '0')
        mantissa.pop_back();
    if (mantissa.back() == '.')
        mantissa.pop_back();
    const bool negative = exponent.front() == '-';
    exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent.front() == '0')
        exponent.erase(0, 1);
    return mantissa + "E" + (negative ? "-" : "") + exponent;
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

double ComputeKappaValue(TAnalysisState& state, int* iterations) {
    const int k = state.CodeCount;
    TCountMatrix& counts = state.AgreementCounts;
    // K is checked before it serves as an index, since the margins reach row and column K+1.
    if (k < 0 || k > MaxCodes)
        throw RangeError();
    ComputeObservedMargins(counts, k);

    const auto size = static_cast<std::size_t>(k + 1);
    // Each cell but nil-nil starts at 1. Take K = 2 with 4 and 4 on the diagonal, 1 and 1 off it
    // and no nil: the column pass brings the cells between codes 1 and 2 to 5/3, the row pass to
    // 2.5, and a second round changes nothing. SO is 2, SE is 5, so kappa is 1 - 2/5 = 0.6.
    TFitMatrix e(size, std::vector<double>(size, 1.0));
    e[0][0] = 0.0;
    TFitMatrix previous;
    int iteration = 0;
    // Runs at least once. If cells still move after KappaMaxIterations rounds, the last fit is
    // used as it is.
    do {
        ++iteration;
        previous = e;
        ScalePass(e, counts, k, true);
        ScalePass(e, counts, k, false);
    } while (!Converged(e, previous) && iteration < KappaMaxIterations);
    if (iterations)
        *iterations = iteration;

    double observed = 0.0;
    double expected = 0.0;
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b) {
            if (a == b)
                continue;
            observed += counts[a][b];
            expected += e[a][b];
        }
    }
    if (expected == 0.0)
        throw observed == 0.0 ? FloatError::Invalid() : FloatError::DivisionByZero();
    return 1.0 - observed / expected;
}

void ComputeKappa(TAnalysisState& state, TNotesSink& notes, std::string_view decimalSeparator) {
    // Computed before anything is appended, so a kappa that throws leaves no line in the Notes.
    const double kappa = ComputeKappaValue(state);
    notes.AppendLine("Kappa = " + FormatKappa(kappa, decimalSeparator));
}

std::string FormatKappa(double kappa, std::string_view decimalSeparator) {
    const double magnitude = std::fabs(kappa);
    // At most 7 significant digits: the decimals shrink as the integer part grows.
    int integerDigits = 1;
    // An infinite kappa would pass this test forever, as limit itself ends at infinity; the cap of
    // 400 stops it. Finite doubles have at most 309 integer digits and are not cut short.
    for (double limit = 10.0; magnitude >= limit && integerDigits < 400; limit *= 10.0)
        ++integerDigits;
    std::string text;
    if (integerDigits > 7) {
        text = ExponentText(magnitude);
    } else {
        // Up to 5 integer digits leave 2 decimals, 6 leave 1 and 7 leave none.
        text = FixedText(magnitude, std::min(2, 7 - integerDigits));
        if (text.find_first_not_of("0.") == std::string::npos) {
            text = "0.00"; // a value that rounds to zero has no sign
        }
    }
    const bool isZero = text.find_first_not_of("0.") == std::string::npos;
    if (kappa < 0 && !isZero)
        text.insert(0, "-");
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, decimalSeparator);
    return text;
}

} // namespace varnik
