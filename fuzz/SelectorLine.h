#pragma once
// The import selectors of a fuzz input, from its first line.

#include "import/ImportSources.h"

#include <string>
#include <string_view>

namespace varnik::fuzz {

// An input that begins with "%%" names its selectors on that line, each "name=value" or a
// flag, separated by ";": "%% observation=visit3 Ana; observation=visit3 Ben; subject=Infant".
// The names are the command line's (observation, pair-by, subject, state-events,
// with-modifiers, tier, observer). The line is taken off the input.
inline sources::TImportSelectors TakeSelectors(std::string_view& input) {
    sources::TImportSelectors selectors;
    if (input.substr(0, 2) != "%%")
        return selectors;
    const std::size_t end = input.find('\n');
    std::string_view line = input.substr(2, end == std::string_view::npos ? input.npos : end - 2);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    while (!line.empty()) {
        const std::size_t semicolon = line.find(';');
        std::string_view item = line.substr(0, semicolon);
        line.remove_prefix(semicolon == std::string_view::npos ? line.size() : semicolon + 1);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        const std::size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        const std::string value(equals == std::string_view::npos ? "" : item.substr(equals + 1));
        if (name == "observation")
            selectors.Observations.push_back(value);
        else if (name == "pair-by")
            selectors.PairBy = PairByFromWord(value).value_or(TPairBy::Named);
        else if (name == "subject")
            selectors.Subject = value;
        else if (name == "state-events")
            selectors.StateEvents = StateEventsFromWord(value).value_or(TStateEvents::Start);
        else if (name == "with-modifiers")
            selectors.WithModifiers = true;
        else if (name == "tier")
            selectors.Tiers.push_back(value);
        else if (name == "observer")
            selectors.Observers.push_back(value);
    }
    return selectors;
}

// A format's contract with ImportSources: the selectors are ones the import takes (two
// observers or none, at most two tiers, ...). Refused selectors leave a problem beside the
// one that says there is no source.
inline bool SelectorsTaken(const sources::TImportSelectors& selectors) {
    return sources::ImportSources({}, selectors).Problems.size() == 1;
}

} // namespace varnik::fuzz
