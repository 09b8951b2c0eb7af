/*
 * Builds pieces of messages: counts with their nouns and bounded lists of quoted names.
 */
#include "import/NamesInMessages.h"

#include "import/SourceRead.h"

namespace varnik::sources {

// Zero is plural too: "0 tiers".
std::string Counted(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string QuotedNames(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < MaxListedNames; ++i)
        list += (list.empty() ? "" : ", ") + InQuotes(names[i]);
    // Twelve names give ten quoted ones and "and 2 more".
    if (names.size() > MaxListedNames)
        list += " and " + std::to_string(names.size() - MaxListedNames) + " more";
    return list;
}

} // namespace varnik::sources
