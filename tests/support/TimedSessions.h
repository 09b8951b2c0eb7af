#pragma once
// A timed session written as two lists of codes, one event a second from 0 for each observer.

#include "core/state/TimedEvents.h"

#include <optional>
#include <string>
#include <vector>

namespace varnik::testing_support {

inline TTimedSession Session(const std::string& name, const std::vector<std::string>& codes1,
                             const std::vector<std::string>& codes2) {
    TTimedSession session;
    session.Name = name;
    for (std::size_t k = 0; k < codes1.size(); ++k)
        session.Events[0].push_back({codes1[k], static_cast<double>(k), std::nullopt, "", {}});
    for (std::size_t k = 0; k < codes2.size(); ++k)
        session.Events[1].push_back({codes2[k], static_cast<double>(k), std::nullopt, "", {}});
    return session;
}

} // namespace varnik::testing_support
