#pragma once
// The five options as the settings store and the option dialogs keep them. The tie rule is
// the stored number, which a hand-edited store may leave outside 0..3; it is used unchanged
// until a run starts, where it must name one of the four rules.

#include "core/base/Errors.h"
#include "core/state/AnalysisOptions.h"

#include <string>

struct TOptionSettings {
    bool ShowAlign = false;
    bool ShowDLPMatrices = false;
    bool ShowKappaTable = false;
    int OutputWidth = varnik::DefaultOutputWidth;
    int TieRule = 0;
};

// The options a run takes from the settings, with the user's decimal separator. A tie rule
// that names none of the four stops the run before its first pair: RangeError.
inline varnik::TAnalysisOptions RunOptionsFrom(const TOptionSettings& settings,
                                               std::string decimalSeparator) {
    const auto rule = varnik::TieRuleFromNumber(settings.TieRule);
    if (!rule)
        throw varnik::RangeError();
    varnik::TAnalysisOptions options;
    options.ShowAlign = settings.ShowAlign;
    options.ShowDLPMatrices = settings.ShowDLPMatrices;
    options.ShowKappaTable = settings.ShowKappaTable;
    options.OutputWidth = settings.OutputWidth;
    options.TieRule = *rule;
    options.DecimalSeparator = std::move(decimalSeparator);
    return options;
}
