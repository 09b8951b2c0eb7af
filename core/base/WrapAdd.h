#pragma once
// Weights may be of any sign and tallies may grow without bound: their 32-bit sums wrap
// around, on purpose and well defined (through unsigned arithmetic).

#include <cstdint>

namespace varnik {

inline std::int32_t WrapAdd(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
}

inline std::int64_t WrapAdd(std::int64_t x, std::int64_t y) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(x) + static_cast<std::uint64_t>(y));
}

} // namespace varnik
