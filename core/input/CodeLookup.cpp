#include "core/input/CodeLookup.h"

#include <algorithm>

namespace varnik {

TCodeLookup::TCodeLookup(const TAnalysisState& state) : state_(&state) {
    const std::size_t rows = std::min<std::size_t>(
        state.CodeTable.size(), static_cast<std::size_t>(std::max(state.CodeCount, 0)));
    if (rows > static_cast<std::size_t>(MaxCodes)) {
        beyondLimit_ = true;
        return;
    }
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string_view code = state.CodeTable[row].Code;
        const std::uint64_t head = Head(code);
        std::uint32_t slot = Hash(head, code.size());
        // A code equal to an earlier row's keeps the earlier row.
        while (slots_[slot].Row != 0 && slots_[slot].Code != code)
            slot = (slot + 1) & (Slots - 1);
        if (slots_[slot].Row == 0)
            slots_[slot] = {code, head, static_cast<int>(row) + 1};
    }
}

} // namespace varnik
