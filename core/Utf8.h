#pragma once
// Abbreviations are one character, and where codes are UTF-8 text a character is a whole
// UTF-8 sequence. Bytes that do not form a valid sequence count one character each.

#include <cstddef>
#include <string_view>

namespace varnik {

// The length in bytes of the character that starts text (0 for an empty text).
std::size_t CharacterLength(std::string_view text);

// The first character of text; empty for an empty text.
inline std::string_view FirstCharacter(std::string_view text) {
    return text.substr(0, CharacterLength(text));
}

} // namespace varnik
