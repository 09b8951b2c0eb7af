#pragma once
// The agreement matrix and the alignment kappa over a run's tallies. Expected frequencies
// are fitted by iterative proportional fitting with the nil-nil cell held at zero.

#include "AnalysisState.h"
#include "NotesSink.h"

#include <string>
#include <string_view>

namespace varnik {

constexpr double KappaTolerance = 0.01;
constexpr int KappaMaxIterations = 22;

// Appends K + 4 lines: an empty line, "Agreement matrix", the heading and one line per code
// index 0..K, fields separated by tabs. Marks the Notes changed.
void PrintAgreementMatrix(const TAnalysisState& state, TNotesSink& notes);

// Writes the observed margins into row and column K+1, fits the expected frequencies and
// returns kappa = 1 - SO/SE. Throws FloatError when SE is 0.
double ComputeKappaValue(TAnalysisState& state, int* iterations = nullptr);

// ComputeKappaValue, then the line "Kappa = " and the value. Does not mark the Notes.
void ComputeKappa(TAnalysisState& state, TNotesSink& notes, std::string_view decimalSeparator);

// Kappa as the Notes write it: two decimals (an exact tie rounds away from zero), never
// "-0.00", at most 7 significant digits, exponent notation beyond 7 integer digits.
std::string FormatKappa(double kappa, std::string_view decimalSeparator);

} // namespace varnik
