#pragma once
// What the fuzz targets share: the input cut into files, a hash to draw fixed choices from
// and a check that traps with the condition that failed.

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

} // namespace varnik::fuzz
