#include "core/team/TeamStudy.h"

namespace varnik {

std::vector<std::pair<std::size_t, std::size_t>>
TeamPairOrder(std::size_t observers, const std::optional<std::size_t>& reference) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < observers; ++i) {
        for (std::size_t j = i + 1; j < observers; ++j) {
            if (!reference)
                pairs.emplace_back(i, j);
        }
        if (reference && i != *reference)
            pairs.emplace_back(*reference, i);
    }
    return pairs;
}

TTeamStudyResult RunTeamStudy(const TTeamStudyInput& input) {
    throw TeamInputError("not yet: " + std::to_string(input.Observers.size()));
}

} // namespace varnik
