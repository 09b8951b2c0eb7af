#include "core/align/Weights.h"

#include "core/base/Errors.h"

#include <charconv>
#include <string>

namespace varnik {

void ApplyWeightPreset(TWeightMatrix& weights, int codeCount, int preset) {
    if (preset < 0 || preset >= static_cast<int>(WeightPresets.size()))
        throw RangeError();
    const TWeightPresetCosts& values = WeightPresets[static_cast<std::size_t>(preset)];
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

int ParseInteger(std::string_view text) {
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    if (!digits.empty() && digits.front() == '+' && digits.size() > 1 && digits[1] != '-')
        digits.remove_prefix(1);
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || stop != end)
        throw ConversionError(std::string(text));
    return value;
}

} // namespace varnik
