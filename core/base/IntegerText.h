#pragma once
// Plain decimal integers as the Notes and the messages write them: a leading "-" for
// negative values, no leading zeros, no filler.

#include <charconv>
#include <cstdint>
#include <string>

namespace varnik {

inline void AppendInteger(std::string& text, std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

inline std::string IntegerText(std::int64_t value) {
    std::string text;
    AppendInteger(text, value);
    return text;
}

} // namespace varnik
