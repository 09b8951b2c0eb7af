/*
 * Turns columns into CSV text and keeps the line on which each row's record starts, so that a line
 * number can later be turned back into a row by binary search. One line counter runs through the
 * header and all the cells, which keeps the two directions in step when a quoted text holds line
 * feeds.
 */
#include "python/src/TableText.h"

#include "core/base/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace varnik::python {
namespace {

std::size_t RowCount(const TTableColumn& column) {
    return std::visit([](const auto& values) { return values.size(); }, column);
}

void AppendText(std::string& out, const std::string& text, int& line) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        // A quote inside a quoted field is doubled, so a"b is written as "a""b".
        if (c == '"')
            out += '"';
        // Only the line feed counts, so a CRLF inside a field moves the counter by one line, not
        // two.
        if (c == '\n')
            ++line;
        out += c;
    }
    out += '"';
}

void AppendNumber(std::string& out, double value) {
    if (std::isnan(value))
        return; // an empty field: no value
    if (std::isinf(value)) {
        out += value > 0 ? "inf" : "-inf"; // for the reader to refuse with its own message
        return;
    }
    out += FormatDecimal(value, std::chars_format::fixed);
}

} // namespace

TTableText WriteTableText(const TTableColumns& table) {
    const std::size_t rows = table.Columns.empty() ? 0 : RowCount(table.Columns.front());
    // Lengths are compared before any cell is written, because the row loop indexes every column
    // up to the first one's length.
    for (const TTableColumn& column : table.Columns) {
        if (RowCount(column) != rows)
            throw std::invalid_argument("the table's columns are not of one length");
    }
    TTableText written;
    int line = 1;
    for (std::size_t c = 0; c < table.Names.size(); ++c) {
        if (c > 0)
            written.Text += ',';
        AppendText(written.Text, table.Names[c], line);
    }
    written.Text += '\n';
    written.FirstLines.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        written.FirstLines.push_back(++line);
        for (std::size_t c = 0; c < table.Columns.size(); ++c) {
            if (c > 0)
                written.Text += ',';
            if (const auto* numbers = std::get_if<std::vector<double>>(&table.Columns[c]))
                AppendNumber(written.Text, (*numbers)[r]);
            else
                AppendText(written.Text, std::get<std::vector<std::string>>(table.Columns[c])[r],
                           line);
        }
        written.Text += '\n';
    }
    return written;
}

long long RowOfLine(const TTableText& table, int line) {
    const auto after = std::upper_bound(table.FirstLines.begin(), table.FirstLines.end(), line);
    if (after == table.FirstLines.begin())
        return -1;
    return static_cast<long long>(after - table.FirstLines.begin()) - 1;
}

} // namespace varnik::python
