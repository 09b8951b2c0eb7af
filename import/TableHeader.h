#pragma once
// The columns of a table found by their header names, whatever their order and letter case.

#include "core/io/CsvReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {

class TTableHeader {
public:
    explicit TTableHeader(const std::vector<std::string>& names);
    // The column of the first of names present, or nullopt.
    std::optional<std::size_t> Find(std::initializer_list<std::string_view> names) const;

private:
    std::vector<std::string> names_; // lower case, trimmed
};

// The header's first line alone, parsed: for telling a table's kind.
std::vector<std::string> FirstRecordFields(std::string_view text, char delimiter);

// The field of a record, or "" when the record is short.
const std::string& FieldOf(const TCsvRecord& record, std::size_t column);

} // namespace varnik::sources
