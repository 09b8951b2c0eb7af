/*
 * Reads and writes times in seconds. ParseSeconds trims the text and lets a colon decide between a
 * clock time and a plain number; both end in Number, so the same strict number format holds for
 * each part of a clock time.
 */
#include "import/TimeText.h"

#include "core/base/DecimalText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace varnik::sources {
namespace {

std::string_view Trimmed(std::string_view text) {
    // The cast keeps bytes above 127, as in UTF-8 letters, from being negative where char is
    // signed and so trimmed as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::optional<double> Number(std::string_view text) {
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        ParseDecimal(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The whole text must be used up: "12s" stops at the s and is refused.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "1:02:03.5" or "02:03.5": whole hours and minutes, seconds below 60.
std::optional<double> ClockTime(std::string_view text) {
    double total = 0;
    int parts = 0;
    bool negative = false;
    // The sign is taken off first because a negative part is refused; it is put back on the total,
    // so "-1:30" gives -90.
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    while (true) {
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        const std::optional<double> value = Number(part);
        if (!value || *value < 0)
            return std::nullopt;
        ++parts;
        if (colon == std::string_view::npos) {
            if (*value >= 60)
                return std::nullopt;
            total = total * 60 + *value;
            break;
        }
        // Only the first part may reach 60: "90:00" is 5400, "1:60:00" is refused. A colon after
        // the third part is one too many.
        if (*value != std::floor(*value) || (parts > 1 && *value >= 60) || parts > 2)
            return std::nullopt;
        // Each step lifts what came before by 60: "1:02:03.5" goes 1, 62, 3723.5.
        total = total * 60 + *value;
        text.remove_prefix(colon + 1);
    }
    if (parts < 2)
        return std::nullopt;
    return negative ? -total : total;
}

} // namespace

std::optional<double> ParseSeconds(std::string_view text) {
    text = Trimmed(text);
    if (text.find(':') != std::string_view::npos)
        return ClockTime(text);
    return Number(text);
}

std::string SecondsText(double seconds) {
    return FormatDecimal(seconds, std::chars_format::fixed);
}

} // namespace varnik::sources
