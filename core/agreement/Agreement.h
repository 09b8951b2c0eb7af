#pragma once
// The agreement matrix and the alignment kappa over a run's tallies. Expected frequencies
// are fitted by iterative proportional fitting with the nil-nil cell held at zero.

#include "core/base/CodeMatrix.h"
#include "core/base/NotesSink.h"
#include "core/state/AnalysisState.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnik {

constexpr double KappaTolerance = 0.01;
constexpr int KappaMaxIterations = 22;

// Appends K + 4 lines: an empty line, "Agreement matrix", the heading and one line per code
// index 0..K, fields separated by tabs. Marks the Notes changed.
void PrintAgreementMatrix(const TAnalysisState& state, TNotesSink& notes);
// The same of a table of any size, abbreviations[0..K] heading its rows and columns.
void PrintAgreementMatrix(const TCodeMatrix& counts, const std::vector<std::string>& abbreviations,
                          TNotesSink& notes);

// The fit of the expected frequencies to a matrix of tallies and what kappa is made of:
// SO, the observed disagreements (off-diagonal tallies), and SE, the expected ones.
struct TKappaFit {
    double Observed = 0.0; // SO
    double Expected = 0.0; // SE
    int Iterations = 0;
    bool Converged = false; // the fit came within the tolerance by the last iteration

    // SE = 0 implies SO = 0: kappa is 0/0.
    bool Defined() const { return Expected != 0.0; }
    // kappa = 1 - SO/SE. Throws FloatError ("Invalid floating point operation") when undefined.
    double Kappa() const;
};

// Fits the expected frequencies of counts[0..k][0..k] to its observed margins (columns
// first, then rows, each pass; the nil-nil cell held at zero) until no cell moves by more
// than the tolerance, at most 22 iterations. counts' margin row and column are not read.
TKappaFit FitKappa(const TCountMatrix& counts, int k);
TKappaFit FitKappa(const TCodeMatrix& counts, int k);

// What the fit reads of a matrix of tallies: its observed row totals (file 1's codes), column
// totals (file 2's codes) and the sum of its off-diagonal cells (SO), for codes 0..K, zero
// until summed; an event file's K (25) unless told.
struct TObservedMargins {
    explicit TObservedMargins(int codeCount = MaxCodes)
        : Rows(static_cast<std::size_t>(codeCount) + 1, 0.0), Columns(Rows) {}

    std::vector<double> Rows;
    std::vector<double> Columns;
    double OffDiagonal = 0.0;
};

// The margins of a matrix of tallies over codes 0..k (nil 0). Throws RangeError for k
// outside 0..MaxCodes, or beyond the table.
TObservedMargins MarginsOf(const TCountMatrix& counts, int k);
TObservedMargins MarginsOf(const TCodeMatrix& counts, int k);

// FitKappa over margins alone, for callers that sum many matrices' margins (the bootstrap):
// the same fit, the same SO and SE, bit for bit. Throws RangeError where the margins hold
// fewer than k + 1 codes.
TKappaFit FitKappaToMargins(const TObservedMargins& margins, int k);

// The same fit run to its limit: until no cell moves by more than ConvergedTolerance times
// the table's total, at most ConvergedMaxIterations iterations. Its kappa is the one of
// the quasi-independence model's maximum-likelihood fit, free of the truncation and the
// scale of the table that the kappa line's absolute tolerance and cap bring.
inline constexpr double ConvergedTolerance = 1e-12;
inline constexpr int ConvergedMaxIterations = 20000;
TKappaFit FitKappaConverged(const TCountMatrix& counts, int k);
TKappaFit FitKappaConverged(const TCodeMatrix& counts, int k);

// Writes the observed margins into row and column K+1 of the state's tallies, then fits.
TKappaFit ComputeKappaFit(TAnalysisState& state);

// The line "Kappa = " and the value. Throws FloatError when kappa is undefined, before
// writing. Does not mark the Notes.
void PrintKappaLine(const TKappaFit& fit, TNotesSink& notes, std::string_view decimalSeparator);

// Kappa as the Notes write it: two decimals (an exact tie rounds away from zero), never
// "-0.00", at most 7 significant digits, exponent notation beyond 7 integer digits.
std::string FormatKappa(double kappa, std::string_view decimalSeparator);

} // namespace varnik
