#pragma once
// Abbreviations are one character, and where codes are UTF-8 text a character is a whole
// UTF-8 sequence. Anything but a valid, shortest-form sequence of a Unicode scalar value
// counts as one character per byte, with that byte's value, so nothing is ever lost.

#include <cstddef>
#include <string_view>

namespace varnik {

struct TDecodedCharacter {
    char32_t CodePoint;
    std::size_t Length; // bytes
};

// The character that starts text, which must not be empty.
TDecodedCharacter DecodeCharacter(std::string_view text) noexcept;

// The length in bytes of the character that starts text (0 for an empty text).
inline std::size_t CharacterLength(std::string_view text) {
    return text.empty() ? 0 : DecodeCharacter(text).Length;
}

// The number of characters in text, each whole UTF-8 sequence counting one.
std::size_t CharacterCount(std::string_view text);

// The first character of text; empty for an empty text.
inline std::string_view FirstCharacter(std::string_view text) {
    return text.substr(0, CharacterLength(text));
}

} // namespace varnik
