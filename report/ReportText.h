#pragma once
// Text helpers the report's files share: numbers that read back exactly and never follow
// the locale, and the quoting of CSV and HTML.

#include "core/base/IntegerText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnik::report {

// The shortest decimal text that reads back as the same double, "." as separator whatever
// the locale (e.g. 0.5472037948873674, 1e-05, 2). Not finite: "".
std::string NumberText(double value);
// NumberText, or "" for nothing.
std::string NumberText(const std::optional<double>& value);
using varnik::IntegerText;
// value with exactly that many decimals, "." as separator whatever the locale, and no "-0.000"
// for a value that rounds to zero. Not finite: "", as NumberText, so that an undefined figure
// shows as an empty cell on every page.
std::string Fixed(double value, int decimals);

// Text as valid UTF-8: a byte that is not part of a valid sequence becomes the character
// with that byte's value, as the Notes read it (Utf8.h); valid text is returned as it is.
std::string ValidUtf8(std::string_view text);

// One CSV field (made valid UTF-8), RFC 4180: quoted (and quotes doubled) when it holds a comma, a
// quote, CR, LF or another control character, else as it is. A field that begins with =, +,
// - or @ is kept as it is too: the table holds the data, not what a spreadsheet makes of it.
std::string CsvField(std::string_view text);

// Text for HTML content and attribute values (made valid UTF-8): & < > " ' escaped, a control
// character other than tab, LF and CR replaced by U+FFFD.
std::string HtmlEscape(std::string_view text);
// HtmlEscape(text) appended to html.
void AppendHtmlEscaped(std::string& html, std::string_view text);

} // namespace varnik::report
