#pragma once
// Comma-separated tables as RFC 4180 writes them, read as spreadsheets save them: fields
// separated by ",", records by CR LF, LF or CR, a field in double quotes may hold commas,
// line ends and "" for one quote. Blank lines are skipped; a UTF-8 byte-order mark at the
// start is skipped.

#include "core/base/Errors.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnik {

struct TCsvRecord {
    std::vector<std::string> Fields;
    int Line = 0; // 1-based line on which the record begins
};

// A table that does not follow the rules; Line() is where the fault is (for a quote never
// closed, the line on which it opened).
class CsvError : public VarnikError {
public:
    CsvError(int line, const std::string& message) : VarnikError(message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// Example: "id,note\n7,\"a, b\"\"c\"\"\"\n" gives {"id","note"} on line 1 and {"7","a, b\"c\""}
// on line 2. Throws CsvError for a quote inside an unquoted field, a character after a
// closing quote, or a quote never closed.
std::vector<TCsvRecord> ParseCsv(std::string_view text);

} // namespace varnik
