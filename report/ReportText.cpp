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

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const TDecodedCharacter character = DecodeCharacter(text);
        const char32_t c = character.CodePoint;
        if (character.Length > 1 || c < 0x80) {
            valid.append(text.substr(0, character.Length));
        } else {
            // A stray byte 0x80..0xFF: two bytes of UTF-8.
            valid += static_cast<char>(0xC0 | (c >> 6));
            valid += static_cast<char>(0x80 | (c & 0x3F));
        }
        text.remove_prefix(character.Length);
    }
    return valid;
}

std::string CsvField(std::string_view raw) {
    const std::string valid = ValidUtf8(raw);
    const std::string_view text = valid;
    // Control characters are data too: quoted, so that a reader keeps them in their field.
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
    });
    if (!control && text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string HtmlEscape(std::string_view raw) {
    const std::string text = ValidUtf8(raw);
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        case '\t':
        case '\n':
        case '\r':
            escaped += c;
            break;
        default:
            // A control character cannot stand in an HTML (XML) page; it is shown replaced.
            if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
                escaped += "\xEF\xBF\xBD";
            else
                escaped += c;
        }
    }
    return escaped;
}

} // namespace varnik::report
