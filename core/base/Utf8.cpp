/*
 * Decodes the character at the front of a text by classing its lead byte, gathering continuation
 * bits and range-checking the result; counting repeats this from front to back.
 */
#include "core/base/Utf8.h"

namespace varnik {

TDecodedCharacter DecodeCharacter(std::string_view text) noexcept {
    const auto lead = static_cast<unsigned char>(text[0]);
    const TDecodedCharacter single{lead, 1};
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead < 0x80)
        return single;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        smallest = 0x10000;
    } else {
        return single;
    }
    if (text.size() < length)
        return single;
    // The shift leaves the lead's payload bits: for length 3 the mask is 0x0F, so E2 82 AC builds
    // 0x2, 0x82, then 0x20AC.
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return single;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The lead's range cannot rule these out: E0 80 80 gives 0, below 0x800, and F4 90 80 80 gives
    // 0x110000.
    if (codePoint < smallest || surrogate || codePoint > 0x10FFFF)
        return single;
    return {codePoint, length};
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    // Ends because each pass removes at least one byte, even at a malformed sequence.
    while (!text.empty()) {
        // ASCII runs are the common case and need no decoding.
        if (static_cast<unsigned char>(text.front()) < 0x80)
            text.remove_prefix(1);
        else
            text.remove_prefix(DecodeCharacter(text).Length);
        ++count;
    }
    return count;
}

} // namespace varnik
