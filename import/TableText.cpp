#include "import/TableText.h"

#include "import/FieldLimit.h"

#include <algorithm>
#include <string>

namespace varnik::sources {
namespace {

constexpr std::size_t PieceSize = 1 << 20;

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Line ends as the CSV reader counts them: CR LF, LF or CR.
int LineEnds(std::string_view text) {
    if (text.find('\r') == std::string_view::npos)
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++count;
    }
    return count;
}

bool StartsWithByteOrderMark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF";
}

// Where a piece of about PieceSize bytes from start ends: after a line end outside quotes,
// and not before a line that begins with a byte-order mark, which the CSV reader would drop
// at a piece's start and keep anywhere else.
std::size_t PieceEnd(std::string_view text, std::size_t start) {
    bool quoted = false;
    std::size_t from = start;
    // No piece ends within its first PieceSize bytes: without a quote there, they are passed.
    if (text.substr(start, PieceSize).find('"') == std::string_view::npos)
        from = std::min(text.size(), start + PieceSize);
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\n' && i - start >= PieceSize &&
                 !StartsWithByteOrderMark(text.substr(i + 1)))
            return i + 1;
    }
    return text.size();
}

void CheckFieldSizes(const TCsvRecord& record) {
    for (const std::string& field : record.Fields) {
        if (field.size() > MaxFieldBytes)
            throw CsvError(record.Line, FieldTooLong(field.size()));
    }
}

// Splits a line at the delimiter into record's fields, reusing their strings.
void SplitFields(std::string_view row, char delimiter, TCsvRecord& record) {
    std::size_t count = 0;
    for (std::size_t from = 0;; ++count) {
        const std::size_t end = std::min(row.find(delimiter, from), row.size());
        const std::string_view field = row.substr(from, end - from);
        if (count < record.Fields.size())
            record.Fields[count].assign(field);
        else
            record.Fields.emplace_back(field);
        if (end == row.size())
            break;
        from = end + 1;
    }
    record.Fields.resize(count + 1);
}

// A piece without a double quote, split as the CSV reader splits one: no field can span
// lines, so every line not blank is a record and every comma ends a field. One record is
// handed over for each line, so no record's fields are kept beyond its visit.
void ForEachPlainCsvRecord(std::string_view piece, int linesBefore,
                           const std::function<void(TCsvRecord&)>& visit) {
    if (StartsWithByteOrderMark(piece))
        piece.remove_prefix(3);
    TCsvRecord record;
    const bool carriageReturns = piece.find('\r') != std::string_view::npos;
    int line = 1;
    for (std::size_t start = 0; start < piece.size();) {
        const std::size_t end =
            std::min(carriageReturns ? piece.find_first_of("\r\n", start) : piece.find('\n', start),
                     piece.size());
        if (end > start) {
            record.Line = linesBefore + line;
            SplitFields(piece.substr(start, end - start), ',', record);
            CheckFieldSizes(record);
            visit(record);
        }
        start = end;
        if (start < piece.size()) {
            if (piece[start] == '\r' && start + 1 < piece.size() && piece[start + 1] == '\n')
                ++start;
            ++start;
            ++line;
        }
    }
}

void ForEachCsvRecord(std::string_view text, const std::function<void(TCsvRecord&)>& visit) {
    int linesBefore = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = PieceEnd(text, start);
        const std::string_view piece = text.substr(start, end - start);
        if (piece.find('"') == std::string_view::npos) {
            ForEachPlainCsvRecord(piece, linesBefore, visit);
            linesBefore += LineEnds(piece);
            start = end;
            continue;
        }
        std::vector<TCsvRecord> records;
        try {
            records = ParseCsv(piece);
        } catch (const CsvError& error) {
            throw CsvError(error.Line() + linesBefore, error.what());
        }
        for (TCsvRecord& record : records) {
            record.Line += linesBefore;
            CheckFieldSizes(record);
            visit(record);
        }
        linesBefore += LineEnds(piece);
        start = end;
    }
}

// A TSV field in quotes, as Python's csv module writes one holding a tab or a quote.
std::string Unquoted(std::string_view field) {
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        return std::string(field);
    std::string text;
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
        // A doubled quote is written once and its second half skipped: "a""b" becomes a"b.
        text += field[i];
        if (field[i] == '"' && field[i + 1] == '"')
            ++i;
    }
    return text;
}

void ForEachTsvRecord(std::string_view text, const std::function<void(TCsvRecord&)>& visit) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int line = 0;
    TCsvRecord record;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        ++line;
        const std::string_view row = text.substr(start, end - start);
        start = end;
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
        if (row.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        record.Fields.clear();
        record.Line = line;
        for (std::size_t from = 0;;) {
            const std::size_t tab = row.find('\t', from);
            record.Fields.push_back(Unquoted(row.substr(from, tab - from)));
            if (tab == std::string_view::npos)
                break;
            from = tab + 1;
        }
        CheckFieldSizes(record);
        visit(record);
    }
}

} // namespace

char DelimiterOf(std::string_view path, std::string_view text) {
    if (EndsWith(path, ".tsv") || EndsWith(path, ".tab") || EndsWith(path, ".TSV"))
        return '\t';
    if (EndsWith(path, ".csv") || EndsWith(path, ".CSV"))
        return ',';
    // Without a line end the whole text counts as the first line.
    const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    return first.find('\t') != std::string_view::npos && first.find(',') == std::string_view::npos
               ? '\t'
               : ',';
}

void ForEachRecord(std::string_view text, char delimiter,
                   const std::function<void(TCsvRecord&)>& visit) {
    if (delimiter == '\t')
        ForEachTsvRecord(text, visit);
    else
        ForEachCsvRecord(text, visit);
}

} // namespace varnik::sources
