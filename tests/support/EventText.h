#pragma once
// Small builders for tests: event file text from lines, and an analysis state whose code
// table and abbreviations are filled without going through the open road.

#include "core/state/AnalysisState.h"
#include "core/state/LineList.h"

#include <string>
#include <vector>

namespace varnik::testing_support {

// The lines joined by LF, read back as an event file's lines.
inline TLineList LinesOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return TLineList::FromText(std::move(text));
}

// count copies of word separated by single spaces.
inline std::string Repeat(const std::string& word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += word;
    }
    return text;
}

// Code table rows 1..K with the given codes; abbreviations = first byte of each code,
// Abbreviations[0] = "-".
inline void SetCodeTable(TAnalysisState& state, const std::vector<std::string>& codes) {
    state.CodeCount = static_cast<int>(codes.size());
    state.CodeTable.clear();
    state.Abbreviations[0] = "-";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        state.CodeTable.push_back({codes[i], codes[i].substr(0, 1)});
        state.Abbreviations[static_cast<int>(i) + 1] = codes[i].substr(0, 1);
    }
}

} // namespace varnik::testing_support
