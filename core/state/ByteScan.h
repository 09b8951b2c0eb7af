#pragma once
// Searches of a file's text for the bytes that end its lines and its words, a block of bytes
// at a time: sixteen with the SSE2 every x86-64 processor has, eight in a machine word
// elsewhere. A block gives a bit (or a flag byte) per byte sought, and the lowest one is the
// place, so no byte is looked at twice. Lines and words are mostly a few to a few hundred
// bytes long, too short for a library search started for each to pay off.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnik::scan {

inline constexpr std::uint64_t Ones = 0x0101010101010101ull;
inline constexpr std::uint64_t Highs = 0x8080808080808080ull;

inline std::uint64_t Load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// A flag (the high bit) in every byte of word equal to c, and perhaps in bytes above the
// first such byte (a borrow): the lowest flag is always the first equal byte.
inline std::uint64_t FlagsOf(std::uint64_t word, char c) {
    const std::uint64_t v = word ^ (Ones * static_cast<unsigned char>(c));
    return (v - Ones) & ~v & Highs;
}

#if defined(__SSE2__)
// 0xFF in every byte of block equal to one of Cs.
template <char... Cs> __m128i EqualBytes(__m128i block) {
    __m128i equal = _mm_setzero_si128();
    ((equal = _mm_or_si128(equal, _mm_cmpeq_epi8(block, _mm_set1_epi8(Cs)))), ...);
    return equal;
}
#endif

// The first byte in [p, end) equal to one of Cs, or end.
template <char... Cs> const char* FindAny(const char* p, const char* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(EqualBytes<Cs...>(block)));
        if (mask != 0)
            return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    while (end - p >= 8) {
        const std::uint64_t word = Load8(p);
        const std::uint64_t flags = (FlagsOf(word, Cs) | ...);
        if (flags != 0) {
            // A borrow only flags bytes of higher significance than a true one: on a
            // little-endian processor, later bytes, so the lowest flag is the first byte
            // sought (of whichever kind).
            if constexpr (std::endian::native == std::endian::little)
                return p + std::countr_zero(flags) / 8;
            break;
        }
        p += 8;
    }
    while (p < end && ((*p != Cs) && ...))
        ++p;
    return p;
}

// The first CR or LF in [p, end), or end.
inline const char* FindLineEnd(const char* p, const char* end) {
    return FindAny<'\r', '\n'>(p, end);
}

// The first space in [p, end), or end.
inline const char* FindSpace(const char* p, const char* end) {
    return FindAny<' '>(p, end);
}

} // namespace varnik::scan
