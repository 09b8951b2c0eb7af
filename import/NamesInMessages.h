#pragma once
// Counts and lists of names as the import's messages write them: a count with its noun in
// the number it needs, and a list of quoted names that stays one readable line however many
// names a source holds.

#include <cstddef>
#include <string>
#include <vector>

namespace varnik::sources {

// The most names a list shows; the rest are counted.
inline constexpr std::size_t MaxListedNames = 10;

// "1 observation", "3 observations": noun is the singular, made plural with "s".
std::string Counted(std::size_t count, const std::string& noun);

// "'a', 'b', 'c'", the first MaxListedNames names and then "and 12 more".
std::string QuotedNames(const std::vector<std::string>& names);

} // namespace varnik::sources
