#pragma once
// The five options that steer what a run writes and how it breaks ties, and the captions
// under which the program shows the tie rules and the weight presets. The desktop program
// keeps the options as settings; varnik-cli takes them from its command line.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace varnik {

// The order in which equal-cost moves are preferred when an alignment is traced back.
enum class TTieRule : int {
    SubstituteDeleteInsert = 0,
    SubstituteInsertDelete = 1,
    DeleteSubstituteInsert = 2,
    InsertSubstituteDelete = 3,
};

// The four weight presets of the Weights menu (match costs 0 in each).
enum class TWeightPreset : int {
    InsertDelete2Substitute1 = 0,
    AllOne = 1,
    Substitute2 = 2,
    NeverSubstitute = 3,
};

// The rule or preset numbered n, or nothing when n names none: the one check where a number
// enters (command line, settings store, dialogs).
constexpr std::optional<TTieRule> TieRuleFromNumber(long long n) {
    if (n < 0 || n > 3)
        return std::nullopt;
    return static_cast<TTieRule>(n);
}
constexpr std::optional<TWeightPreset> WeightPresetFromNumber(long long n) {
    if (n < 0 || n > 3)
        return std::nullopt;
    return static_cast<TWeightPreset>(n);
}
constexpr int NumberOf(TTieRule rule) {
    return static_cast<int>(rule);
}
constexpr int NumberOf(TWeightPreset preset) {
    return static_cast<int>(preset);
}

constexpr int DefaultOutputWidth = 80;

struct TAnalysisOptions {
    bool ShowAlign = false;
    bool ShowDLPMatrices = false;
    bool ShowKappaTable = false;
    int OutputWidth = DefaultOutputWidth;
    TTieRule TieRule = TTieRule::SubstituteDeleteInsert;
    // The decimal separator of the kappa line: the caller's locale's, not a setting.
    std::string DecimalSeparator = ".";
};

// The display width a run uses: a width below 1 (only from a hand-edited store or the
// command line) would never advance, so it falls back to the default.
constexpr int EffectiveOutputWidth(int outputWidth) {
    return outputWidth >= 1 ? outputWidth : DefaultOutputWidth;
}

// Tie rule r's caption, as the Run Options dialog shows it.
inline constexpr std::array<std::string_view, 4> TieRuleCaptions{
    "1st subs, then del, then ins",
    "1st subs then ins, then del",
    "1st del,then sub, then ins",
    "1st ins, then subs, then del",
};

// Weight preset n's caption, as the Weights menu shows it (without its keyboard accelerator).
inline constexpr std::array<std::string_view, 4> WeightPresetCaptions{
    "Ins=2, del=2, sub=1",
    "Ins=1, del=1, sub=1",
    "Ins=1, del=1, sub=2",
    "Ins=1, del=1, sub=3 (no)",
};

constexpr std::string_view CaptionOf(TTieRule rule) {
    return TieRuleCaptions.at(static_cast<std::size_t>(NumberOf(rule)));
}
constexpr std::string_view CaptionOf(TWeightPreset preset) {
    return WeightPresetCaptions.at(static_cast<std::size_t>(NumberOf(preset)));
}

} // namespace varnik
