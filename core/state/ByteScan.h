#pragma once
// Searches of a file's text for the bytes that end its lines and its words, eight bytes at
// a time: a word of the text tells at once whether any of its bytes may be one sought, and
// only such a word is looked at byte by byte. Lines and words are mostly a few to a few
// hundred bytes long, too short for a library search started for each to pay off.

#include <bit>
#include <cstdint>
#include <cstring>

namespace varnik::scan {

inline constexpr std::uint64_t Ones = 0x0101010101010101ull;
inline constexpr std::uint64_t Highs = 0x8080808080808080ull;

inline std::uint64_t Load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Non-zero when a byte of word is below n (n at most 128): never misses one.
inline std::uint64_t MayHaveByteBelow(std::uint64_t word, unsigned n) {
    return (word - Ones * n) & ~word & Highs;
}

// The first byte in [p, end) for which is(c) holds, or end; may says whether eight bytes
// can hold one and must never miss.
template <typename TMay, typename TIs>
const char* FindFirst(const char* p, const char* end, TMay may, TIs is) {
    while (end - p >= 8) {
        if (may(Load8(p))) {
            for (int k = 0; k < 8; ++k) {
                if (is(p[k]))
                    return p + k;
            }
        }
        p += 8;
    }
    while (p < end && !is(*p))
        ++p;
    return p;
}

// The first CR or LF in [p, end), or end.
inline const char* FindLineEnd(const char* p, const char* end) {
    return FindFirst(
        p, end, [](std::uint64_t word) { return MayHaveByteBelow(word, '\r' + 1) != 0; },
        [](char c) { return c == '\r' || c == '\n'; });
}

// The first space in [p, end), or end.
inline const char* FindSpace(const char* p, const char* end) {
    return FindFirst(
        p, end, [](std::uint64_t word) { return MayHaveByteBelow(word ^ (Ones * ' '), 1) != 0; },
        [](char c) { return c == ' '; });
}

} // namespace varnik::scan
