/*
 * Fills the state's one-character abbreviations from its code table, with codes counted from 1 and
 * table rows from 0.
 */
#include "core/align/Abbreviations.h"

#include "core/base/Errors.h"
#include "core/base/Utf8.h"

#include <string_view>

namespace varnik {

void CaptureAbbreviations(TAnalysisState& state) {
    state.Abbreviations[0].assign(1, '-');
    for (int i = 1; i <= state.CodeCount; ++i) {
        const std::size_t row = static_cast<std::size_t>(i - 1);
        // A row missing from the table is read as empty text, so it ends in the same RangeError as
        // a blank one.
        const std::string_view text = row < state.CodeTable.size()
                                          ? std::string_view(state.CodeTable[row].Abbreviation)
                                          : std::string_view();
        if (text.empty())
            throw RangeError();
        const std::string_view first = FirstCharacter(text);
        state.Abbreviations[i].assign(first.data(), first.size());
    }
}

} // namespace varnik
