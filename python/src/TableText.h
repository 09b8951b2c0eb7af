#pragma once
// A table handed in as columns (a pandas DataFrame's) written as the CSV text varnik-cli would
// read from a file, so that the same reader takes it with the same checks and messages; and
// the way back from a line of that text to the table's row.

#include <string>
#include <variant>
#include <vector>

namespace varnik::python {

// A column of numbers (NaN: no value) or of texts.
using TTableColumn = std::variant<std::vector<double>, std::vector<std::string>>;

struct TTableColumns {
    std::vector<std::string> Names;
    std::vector<TTableColumn> Columns; // one per name, all of one length
};

struct TTableText {
    std::string Text;            // the header line, then one record per row
    std::vector<int> FirstLines; // the line (1-based) each row's record begins on
};

// Numbers as the shortest fixed-point text that reads back as the same value (never an
// exponent, which the time reader refuses); a field is quoted when it holds a comma, a quote
// or a line end. Throws std::invalid_argument for columns of different lengths.
TTableText WriteTableText(const TTableColumns& table);

// The row (0-based) whose record holds line, or -1 for the header or no line.
long long RowOfLine(const TTableText& table, int line);

} // namespace varnik::python
