#pragma once
// What the fuzz targets share: the input cut into files, a hash to draw fixed choices from,
// the import selectors taken from an input's first line, and a check that traps with the
// condition that failed.

#include "import/ImportSources.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// A finding: the condition is printed (libFuzzer keeps the input) and the process traps.
#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition);     \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (false)

namespace varnik::fuzz {

// Between the files of one input.
inline constexpr std::string_view Separator = "\n#####\n";

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::uint32_t Hash(std::string_view bytes) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// The input's files: up to most of them, cut at Separator; the last takes the rest.
inline std::vector<std::string_view> SplitFiles(std::string_view input, std::size_t most) {
    std::vector<std::string_view> files;
    while (files.size() + 1 < most) {
        const std::size_t at = input.find(Separator);
        if (at == std::string_view::npos)
            break;
        files.push_back(input.substr(0, at));
        input.remove_prefix(at + Separator.size());
    }
    files.push_back(input);
    return files;
}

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
            selectors.PairBy = value;
        else if (name == "subject")
            selectors.Subject = value;
        else if (name == "state-events")
            selectors.StateEvents = value;
        else if (name == "with-modifiers")
            selectors.WithModifiers = true;
        else if (name == "tier")
            selectors.Tiers.push_back(value);
        else if (name == "observer")
            selectors.Observers.push_back(value);
    }
    return selectors;
}

} // namespace varnik::fuzz
