#pragma once
// The weight presets of the Weights menu and the conversion of a typed weight.

#include "core/base/CodeMatrix.h"
#include "core/base/Limits.h"
#include "core/state/AnalysisOptions.h"

#include <array>
#include <string_view>

namespace varnik {

struct TWeightPresetCosts {
    int Match;
    int Indel;
    int Substitution;
};

// Preset 3 makes a substitution dearer than the deletion and insertion it would replace.
inline constexpr std::array<TWeightPresetCosts, 4> WeightPresets{{
    {0, 2, 1},
    {0, 1, 1},
    {0, 1, 2},
    {0, 1, 3},
}};

// Fills rows and columns 0..codeCount of W from the preset; other cells keep their values.
// Throws RangeError for codeCount above 25.
void ApplyWeightPreset(TWeightMatrix& weights, int codeCount, TWeightPreset preset);

// The preset's weights over codes 0..codeCount, of any number.
TCodeWeights PresetWeights(int codeCount, TWeightPreset preset);

// A weight cell's text as a 32-bit integer: an optional sign and decimal digits, blanks
// around them allowed. Throws ConversionError ("'x' is not a valid integer value").
int ParseInteger(std::string_view text);

} // namespace varnik
