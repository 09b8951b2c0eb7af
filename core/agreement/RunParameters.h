#pragma once
// The parameters an agreement run was made with, as a report names them: the code table,
// the weights as used, the weight preset, the tie rule and the display width. The run, the
// pair's report and the report value all carry them, so each takes them from the one before
// in one assignment.

#include "core/state/AnalysisOptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnik {

struct TRunParameters {
    // The code table in code index order, nil first ("-" and "-"), and the weights as used
    // [observer 1's code][observer 2's code], nil row and column first.
    std::vector<std::string> Codes;
    std::vector<std::string> Abbreviations;
    std::vector<std::vector<std::int32_t>> Weights;
    TWeightPreset Preset = TWeightPreset::InsertDelete2Substitute1;
    TTieRule TieRule = TTieRule::SubstituteDeleteInsert;
    int Width = DefaultOutputWidth; // as the alignment display uses it
};

} // namespace varnik
