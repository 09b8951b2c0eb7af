#pragma once
// The code table's lookup for the token passes: a token's row found by a hash of its bytes
// instead of a comparison with every code. The same answer as CodeIndex: rows 1..CodeCount,
// byte for byte with letter case significant, the first of equal codes, 0 for no code.

#include "core/state/AnalysisState.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnik {

class TCodeLookup {
public:
    // Takes the codes of rows 1..CodeCount as they are now; they must stay in place (and
    // unchanged) while the lookup is used.
    explicit TCodeLookup(const TAnalysisState& state);
    // The same over a list of codes, row 1 first (a file's declared codes before they are
    // matched); the list must stay in place while the lookup is used.
    explicit TCodeLookup(const std::vector<std::string>& codes);

    int Find(std::string_view token) const {
        if (beyondLimit_)
            return FindAmongMany(token);
        const std::uint64_t head = Head(token);
        for (std::uint32_t slot = Hash(head, token.size());; slot = (slot + 1) & (Slots - 1)) {
            const TSlot& entry = slots_[slot];
            if (entry.Row == 0)
                return 0;
            // Codes are mostly a few bytes: their first eight and the size settle it.
            if (entry.Head == head && entry.Code.size() == token.size() &&
                (token.size() <= 8 || entry.Code == token))
                return entry.Row;
        }
    }

private:
    static constexpr std::uint32_t Slots = 64; // at least twice the 25 codes: short probes

    struct TSlot {
        std::string_view Code;
        std::uint64_t Head = 0;
        int Row = 0; // 0: empty
    };

    // The first eight bytes (or fewer), little end first: from two loads that may overlap
    // (the bytes they share are the same), not byte by byte.
    static std::uint64_t Head(std::string_view bytes) {
        const char* p = bytes.data();
        const std::size_t size = bytes.size();
        if (size >= 4) {
            // One branch for every code of four bytes or more, whatever its length.
            const std::size_t head = size < 8 ? size : 8;
            return Load4(p) | Load4(p + head - 4) << (8 * (head - 4));
        }
        if (size == 0)
            return 0;
        return Byte(p[0]) | Byte(p[size / 2]) << (8 * (size / 2)) |
               Byte(p[size - 1]) << (8 * (size - 1));
    }
    static std::uint64_t Byte(char c) { return static_cast<unsigned char>(c); }
    // Four bytes at p, little end first.
    static std::uint64_t Load4(const char* p) {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint32_t value;
            std::memcpy(&value, p, 4);
            return value;
        }
        return Byte(p[0]) | Byte(p[1]) << 8 | Byte(p[2]) << 16 | Byte(p[3]) << 24;
    }

    void Build(const std::vector<std::string_view>& codes);
    int FindAmongMany(std::string_view token) const;

    static std::uint32_t Hash(std::uint64_t head, std::size_t size) {
        const std::uint64_t mixed = (head ^ (size * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
        return static_cast<std::uint32_t>(mixed >> 58); // 6 bits: Slots
    }

    std::array<TSlot, Slots> slots_{};
    // More codes than the system's limit (before the check pass stops at them, or a file
    // checked for its problems): a map of every code to its first row, so the rows above 25
    // still come out as they are and a declaration of thousands costs no more per token.
    bool beyondLimit_ = false;
    std::unordered_map<std::string_view, int> many_;
};

} // namespace varnik
