#include "report/ReportText.h"

#include "core/base/DecimalText.h"
#include "core/base/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace varnik::report {

std::string NumberText(double value) {
    if (!std::isfinite(value))
        return "";
    return FormatDecimal(value);
}

std::string NumberText(const std::optional<double>& value) {
    return value ? NumberText(*value) : std::string();
}

std::string Fixed(double value, int decimals) {
    return std::isfinite(value) ? FormatDecimal(value, std::chars_format::fixed, decimals) : "";
}

namespace {

// What a character of the text becomes: a stray byte 0x80..0xFF two bytes of UTF-8, and, where
// HTML is written, the escapes. These helpers call nothing that throws and own nothing, so that
// the per-character work runs without the unwinding bookkeeping of a call that may throw (in
// the browser's build each such call goes out through JavaScript and back).
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

std::string_view HtmlEscapeOf(char c) noexcept {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&#39;";
    case '\t':
    case '\n':
    case '\r':
        return {};
    default:
        // A control character cannot stand in an HTML (XML) page; it is shown replaced.
        return static_cast<unsigned char>(c) < 0x20 || c == '\x7F' ? Replacement
                                                                   : std::string_view();
    }
}

// The bytes character becomes, written at out when out is not null; its length either way.
std::size_t PutCharacter(std::string_view character, char32_t codePoint, bool html,
                         char* out) noexcept {
    std::string_view bytes = character;
    char stray[2];
    if (character.size() == 1 && codePoint >= 0x80) {
        stray[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        stray[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        bytes = std::string_view(stray, 2);
    } else if (html && character.size() == 1) {
        const std::string_view escape = HtmlEscapeOf(character[0]);
        if (!escape.empty())
            bytes = escape;
    }
    if (out != nullptr)
        std::copy(bytes.begin(), bytes.end(), out);
    return bytes.size();
}

// Every character of text put at out (or only measured, out null); the length written.
std::size_t PutText(std::string_view text, bool html, char* out) noexcept {
    std::size_t length = 0;
    while (!text.empty()) {
        // Most text is ASCII: a byte below 0x80 is its own character, told without the decoder.
        const auto lead = static_cast<unsigned char>(text[0]);
        const TDecodedCharacter character =
            lead < 0x80 ? TDecodedCharacter{lead, 1} : DecodeCharacter(text);
        length += PutCharacter(text.substr(0, character.Length), character.CodePoint, html,
                               out == nullptr ? nullptr : out + length);
        text.remove_prefix(character.Length);
    }
    return length;
}

// text appended to out as it becomes: measured first, so that out grows once.
void AppendText(std::string& out, std::string_view text, bool html) {
    const std::size_t at = out.size();
    out.resize(at + PutText(text, html, nullptr));
    PutText(text, html, out.data() + at);
}

} // namespace

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    AppendText(valid, text, false);
    return valid;
}

std::string CsvField(std::string_view raw) {
    const std::string valid = ValidUtf8(raw);
    const std::string_view text = valid;
    // Control characters are data too: quoted, so that a reader keeps them in their field.
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, a signed char would make every byte from 0x80 up negative and count it
        // as a control character.
        return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
    });
    if (!control && text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    // For example, a"b,c becomes "a""b,c".
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

void AppendHtmlEscaped(std::string& html, std::string_view raw) {
    AppendText(html, raw, true);
}

std::string HtmlEscape(std::string_view raw) {
    std::string escaped;
    AppendHtmlEscaped(escaped, raw);
    return escaped;
}

} // namespace varnik::report
