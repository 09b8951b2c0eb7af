/*
 * Fills weight tables from the numbered presets and turns typed weights into integers. One
 * template serves both the fixed matrix and the table sized by code count, because both index as
 * [row][column]. Parsing trims blanks, then requires the whole remainder to convert.
 */
#include "core/align/Weights.h"

#include "core/base/Errors.h"

#include <charconv>
#include <string>

namespace varnik {

namespace {

template <typename TWeights>
void ApplyPreset(TWeights& weights, int codeCount, TWeightPreset preset) {
    const auto n = static_cast<std::size_t>(NumberOf(preset));
    // This check comes before the lookup because the array's own operator[] has none; with four
    // presets, 3 is the last valid number.
    if (n >= WeightPresets.size())
        throw RangeError(); // a number cast to a preset without WeightPresetFromNumber
    const TWeightPresetCosts& values = WeightPresets[n];
    weights[0][0] = values.Match;
    for (int a = 1; a <= codeCount; ++a) {
        weights[a][a] = values.Match;
        weights[a][0] = values.Indel;
        weights[0][a] = values.Indel;
        for (int b = 1; b <= codeCount; ++b) {
            if (b != a)
                weights[a][b] = values.Substitution;
        }
    }
}

} // namespace

void ApplyWeightPreset(TWeightMatrix& weights, int codeCount, TWeightPreset preset) {
    ApplyPreset(weights, codeCount, preset);
}

TCodeWeights PresetWeights(int codeCount, TWeightPreset preset) {
    TCodeWeights weights(codeCount);
    ApplyPreset(weights, codeCount, preset);
    return weights;
}

int ParseInteger(std::string_view text) {
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    // std::from_chars refuses a leading plus, so "+5" loses it here, while "+-5" and a lone "+"
    // keep it and fail below.
    if (!digits.empty() && digits.front() == '+' && digits.size() > 1 && digits[1] != '-')
        digits.remove_prefix(1);
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // Comparing stop with end rejects leftovers such as the "a" of "12a"; the error quotes the
    // untrimmed text.
    if (digits.empty() || error != std::errc() || stop != end)
        throw ConversionError(std::string(text));
    return value;
}

} // namespace varnik
