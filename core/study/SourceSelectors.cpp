/*
 * Turns a selector's word into its typed value by exact, case-sensitive match, and leaves it to
 * the caller to refuse an unknown one.
 */
#include "core/study/SourceSelectors.h"

namespace varnik {

std::optional<TPairBy> PairByFromWord(std::string_view word) {
    if (word == "media")
        return TPairBy::Media;
    return std::nullopt;
}

std::optional<TStateEvents> StateEventsFromWord(std::string_view word) {
    if (word == "start")
        return TStateEvents::Start;
    if (word == "start-stop")
        return TStateEvents::StartStop;
    return std::nullopt;
}

} // namespace varnik
