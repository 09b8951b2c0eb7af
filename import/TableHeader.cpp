/*
 * Finds a table's columns by name and reads its header line alone, so that a table's kind can be
 * told without parsing the rest. Header names and the names asked for both go through Normal,
 * which makes " Onset" and "onset" equal.
 */
#include "import/TableHeader.h"

#include "import/TableText.h"

#include <algorithm>

namespace varnik::sources {
namespace {

// The casts to unsigned char keep the bytes of UTF-8 letters, which may be negative as char, from
// being trimmed as blanks. Only A to Z are lowered, whatever the locale.
std::string Normal(std::string_view name) {
    while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ')
        name.remove_prefix(1);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ')
        name.remove_suffix(1);
    std::string text(name);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

} // namespace

TTableHeader::TTableHeader(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        names_.push_back(Normal(name));
}

// The order of names decides, not that of the columns; a header name given twice yields its
// leftmost column.
std::optional<std::size_t> TTableHeader::Find(std::initializer_list<std::string_view> names) const {
    for (const std::string_view name : names) {
        const auto found = std::find(names_.begin(), names_.end(), Normal(name));
        if (found != names_.end())
            return static_cast<std::size_t>(found - names_.begin());
    }
    return std::nullopt;
}

std::vector<std::string> FirstRecordFields(std::string_view text, char delimiter) {
    // Up to the first line end outside quotes; a header never spans lines in practice.
    const std::size_t end = text.find('\n');
    std::vector<std::string> fields;
    try {
        ForEachRecord(text.substr(0, end == std::string_view::npos ? text.size() : end + 1),
                      delimiter, [&fields](TCsvRecord& record) {
                          // A text with no LF is passed whole and may hold several records, so
                          // only the first is kept.
                          if (fields.empty())
                              fields = record.Fields;
                      });
    } catch (const CsvError&) {
    }
    return fields;
}

const std::string& FieldOf(const TCsvRecord& record, std::size_t column) {
    // The result is a reference, so the empty field must outlive the call.
    static const std::string empty;
    return column < record.Fields.size() ? record.Fields[column] : empty;
}

} // namespace varnik::sources
