#pragma once
// How one step of the input road ended: accepted, or rejected with the messages the user
// is shown (an "Error" box each in the desktop program, a stderr line each in varnik-cli).

#include <string>
#include <vector>

namespace varnik {

struct TStepOutcome {
    std::vector<std::string> Messages; // empty when accepted

    bool Accepted() const { return Messages.empty(); }
    explicit operator bool() const { return Accepted(); }

    static TStepOutcome Accept() { return {}; }
    static TStepOutcome Reject(std::string message) { return {{std::move(message)}}; }
};

} // namespace varnik
