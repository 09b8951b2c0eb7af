/*
 * Fills the tables that Find reads: up to MaxCodes codes go into a fixed open-addressed table, a
 * longer list into a map. Both hold views of the caller's text and give the 1-based row of the
 * first of equal codes.
 */
#include "core/input/CodeLookup.h"

#include <algorithm>

namespace varnik {

TCodeLookup::TCodeLookup(const TAnalysisState& state) {
    // A negative CodeCount counts as 0, and one beyond the table is cut to the table's size.
    const std::size_t rows = std::min<std::size_t>(
        state.CodeTable.size(), static_cast<std::size_t>(std::max(state.CodeCount, 0)));
    std::vector<std::string_view> codes;
    codes.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row)
        codes.push_back(state.CodeTable[row].Code);
    Build(codes);
}

TCodeLookup::TCodeLookup(const std::vector<std::string>& codes) {
    // Only the vector of views is temporary; the views point into the caller's strings.
    Build(std::vector<std::string_view>(codes.begin(), codes.end()));
}

void TCodeLookup::Build(const std::vector<std::string_view>& codes) {
    if (codes.size() > static_cast<std::size_t>(MaxCodes)) {
        beyondLimit_ = true;
        for (std::size_t row = 0; row < codes.size(); ++row)
            many_.emplace(codes[row], static_cast<int>(row) + 1); // an earlier equal row stays
        return;
    }
    for (std::size_t row = 0; row < codes.size(); ++row) {
        const std::string_view code = codes[row];
        const std::uint64_t head = Head(code);
        std::uint32_t slot = Hash(head, code.size());
        // A code equal to an earlier row's keeps the earlier row.
        while (slots_[slot].Row != 0 && slots_[slot].Code != code)
            slot = (slot + 1) & (Slots - 1);
        // A filled slot here means an equal code, so the later row is dropped.
        if (slots_[slot].Row == 0)
            slots_[slot] = {code, head, static_cast<int>(row) + 1};
    }
}

int TCodeLookup::FindAmongMany(std::string_view token) const {
    const auto found = many_.find(token);
    return found != many_.end() ? found->second : 0;
}

} // namespace varnik
