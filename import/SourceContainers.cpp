/*
 * Turns the bytes of a source into the text its reader takes. The content decides first: gzip is
 * inflated, a zip archive goes on to be told apart by the path's ending, and everything else is
 * returned unchanged. Both spreadsheet readers collect their cells in a sparse table of rows and
 * columns, which one shared writer turns into CSV. Failures go through Refuse, which throws a
 * FileError naming the path, so resources held by hand must be released before it is called.
 */
#include "import/SourceContainers.h"

#include "core/base/Errors.h"

#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace varnik::sources {
namespace {

// Being noreturn lets callers end on a refusal without returning a value.
[[noreturn]] void Refuse(std::string_view path, const std::string& why) {
    throw FileError("Cannot read \"" + std::string(path) + "\". " + why);
}

bool IsGzip(std::string_view text) {
    return text.size() >= 2 && text[0] == '\x1F' && text[1] == '\x8B';
}

bool IsZip(std::string_view text) {
    return text.size() >= 4 && text.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

// Only the path's ASCII letters are lowered, so "A.XLSX" matches ".xlsx" but the ending itself
// must be given in lower case.
bool EndsWithLower(std::string_view path, std::string_view ending) {
    if (path.size() < ending.size())
        return false;
    const std::string_view tail = path.substr(path.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

std::string Gunzip(std::string_view path, std::string_view packed) {
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header, as gzip and Python's gzip module write it.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        Refuse(path, "The decompressor could not start.");
    std::string text;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    char buffer[1 << 16];
    // Each turn inflates at most one buffer of 64 KiB and appends what was filled, which is the
    // buffer's size less avail_out.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // Input that is cut short uses up all its bytes and then makes no progress, which ends the
    // loop with Z_BUF_ERROR. Only Z_STREAM_END means the whole stream was read and its checksum
    // matched. inflateEnd comes first because Refuse throws.
    if (status != Z_STREAM_END)
        Refuse(path, "The compressed file is damaged or cut short.");
    return text;
}

// A zip archive held in memory, its entries read by name.
class TZipArchive {
public:
    TZipArchive(std::string_view path, std::string_view bytes) : path_(path) {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer, which it reads in place: bytes must stay
        // alive and unchanged as long as the archive.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source)
            archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive_) {
            // A successful open hands the source over to the archive; after a failed one it is
            // still ours to free. The constructor has to clean up itself, since the destructor
            // does not run when it throws.
            if (source)
                zip_source_free(source);
            // The message belongs to the error object, so it is copied before zip_error_fini
            // releases it.
            const std::string why = zip_error_strerror(&error);
            zip_error_fini(&error);
            Refuse(path_, "It is not a zip archive that can be read (" + why + ").");
        }
        zip_error_fini(&error);
    }
    // zip_discard closes the archive without writing anything back. Copying is deleted because two
    // owners would discard the same handle.
    ~TZipArchive() { zip_discard(archive_); }
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // An entry that cannot be found gives nullopt, so callers can treat it as optional; one that
    // is found but cannot be opened or read in full is refused.
    std::optional<std::string> Entry(const std::string& name) const {
        zip_stat_t stat;
        if (zip_stat(archive_, name.c_str(), 0, &stat) != 0)
            return std::nullopt;
        zip_file_t* file = zip_fopen(archive_, name.c_str(), 0);
        if (!file)
            Refuse(path_, "Its entry \"" + name + "\" cannot be opened.");
        std::string text;
        char buffer[1 << 16];
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(read));
        zip_fclose(file);
        // zip_fread returns 0 at the end and a negative number on failure, so the sign of the last
        // read tells a complete entry from a damaged one.
        if (read < 0)
            Refuse(path_, "Its entry \"" + name + "\" is damaged.");
        return text;
    }

    std::string Required(const std::string& name, const char* what) const {
        std::optional<std::string> text = Entry(name);
        if (!text)
            Refuse(path_, std::string("It has no ") + what + " (\"" + name + "\").");
        return std::move(*text);
    }

private:
    std::string path_;
    zip_t* archive_ = nullptr;
};

pugi::xml_document ParsedXml(std::string_view path, const std::string& text, const char* what) {
    pugi::xml_document document;
    // load_buffer works on its own copy, so the document does not depend on text afterwards.
    if (!document.load_buffer(text.data(), text.size()))
        Refuse(path, std::string("Its ") + what + " is not complete XML.");
    return document;
}

// One CSV field, quoted where it holds a comma or a quote; a line end in a cell becomes a blank
// so that every row stays one line.
std::string CsvField(std::string value) {
    std::replace(value.begin(), value.end(), '\n', ' ');
    std::replace(value.begin(), value.end(), '\r', ' ');
    if (value.find_first_of(",\"") == std::string::npos)
        return value;
    // Quotes inside are doubled: a "b" becomes "a ""b""".
    std::string quoted = "\"";
    for (const char c : value) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// Rows (1-based) of cells (0-based columns) as CSV, a line a row, empty rows as blank lines.
std::string RowsAsCsv(const std::map<std::size_t, std::map<std::size_t, std::string>>& rows) {
    std::string csv;
    std::size_t line = 1;
    for (const auto& [row, cells] : rows) {
        // Rows missing from the table are written as blank lines to keep line numbers equal to row
        // numbers: after row 1, row 4 is preceded by two blank lines.
        for (; line < row; ++line)
            csv += '\n';
        // A row reaches to its own last filled column and is not padded to the width of others.
        // Cells at columns 0 and 3 give a,,,d.
        const std::size_t width = cells.empty() ? 0 : cells.rbegin()->first + 1;
        for (std::size_t column = 0; column < width; ++column) {
            if (column > 0)
                csv += ',';
            const auto cell = cells.find(column);
            if (cell != cells.end())
                csv += CsvField(cell->second);
        }
        csv += '\n';
        ++line;
    }
    return csv;
}

// "B12": column 1, row 12.
std::optional<std::pair<std::size_t, std::size_t>> CellReference(std::string_view reference) {
    // The letters count in base 26 with A as 1 and no zero: "AB12" gives 1 * 26 + 2 = 28, so
    // column 27 counted from 0, and row 12.
    std::size_t column = 0, i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i)
        column = column * 26 + static_cast<std::size_t>(reference[i] - 'A' + 1);
    std::size_t row = 0;
    for (; i < reference.size() && reference[i] >= '0' && reference[i] <= '9'; ++i)
        row = row * 10 + static_cast<std::size_t>(reference[i] - '0');
    // Both parts must be present with nothing after them, so "B", "12" and "B12x" are all refused.
    if (column == 0 || row == 0 || i != reference.size())
        return std::nullopt;
    return std::pair{column - 1, row};
}

// A shared or inline string: its text, or its runs' texts in order (the phonetic runs left out).
std::string TextOf(const pugi::xml_node& item) {
    std::string text = item.child_value("t");
    for (const pugi::xml_node run : item.children("r"))
        text += run.child_value("t");
    return text;
}

// The first sheet of an Office Open XML workbook.
std::string XlsxAsCsv(std::string_view path, const TZipArchive& archive) {
    // Cells refer to these strings by position, so each item is kept, even an empty one. A
    // workbook without the entry leaves the list empty.
    std::vector<std::string> shared;
    if (const std::optional<std::string> strings = archive.Entry("xl/sharedStrings.xml")) {
        const pugi::xml_document document = ParsedXml(path, *strings, "shared strings");
        for (const pugi::xml_node item : document.child("sst").children("si"))
            shared.push_back(TextOf(item));
    }
    std::string sheetPath = "xl/worksheets/sheet1.xml";
    const pugi::xml_document workbook =
        ParsedXml(path, archive.Required("xl/workbook.xml", "workbook"), "workbook");
    // The first sheet is the first one the workbook lists. Its file is found through its relation
    // id, and the default path above stays when no target is found.
    const pugi::xml_node firstSheet = workbook.child("workbook").child("sheets").child("sheet");
    const std::string relation = firstSheet.attribute("r:id").as_string();
    if (const std::optional<std::string> rels = archive.Entry("xl/_rels/workbook.xml.rels")) {
        const pugi::xml_document document = ParsedXml(path, *rels, "workbook relations");
        const pugi::xml_node target =
            document.child("Relationships")
                .find_child_by_attribute("Relationship", "Id", relation.c_str());
        std::string where = target.attribute("Target").as_string();
        // A target is relative to xl/ unless it starts with a slash: "worksheets/sheet2.xml"
        // becomes "xl/worksheets/sheet2.xml", while "/xl/worksheets/sheet2.xml" just loses its
        // slash, as entry names have none.
        if (!where.empty())
            sheetPath = where.front() == '/' ? where.substr(1) : "xl/" + where;
    }
    const pugi::xml_document sheet = ParsedXml(path, archive.Required(sheetPath, "sheet"), "sheet");
    std::map<std::size_t, std::map<std::size_t, std::string>> rows;
    for (const pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
        for (const pugi::xml_node cell : row.children("c")) {
            const auto place = CellReference(cell.attribute("r").as_string());
            if (!place)
                continue;
            const std::string type = cell.attribute("t").as_string();
            std::string value;
            if (type == "s") {
                // A cell without an index gets shared.size() by default, which is out of range and
                // so gives an empty value, as does an index past the end.
                const std::size_t index = cell.child("v").text().as_ullong(shared.size());
                value = index < shared.size() ? shared[index] : "";
            } else if (type == "inlineStr") {
                value = TextOf(cell.child("is"));
            } else {
                // Other cells give their value as stored, not as the sheet's number format shows
                // it.
                value = cell.child_value("v");
            }
            rows[place->second][place->first] = std::move(value);
        }
    }
    return RowsAsCsv(rows);
}

// The first table of an OpenDocument spreadsheet; repeated rows and cells as many times as
// they stand for, but for the trailing run a spreadsheet writes to fill its grid.
std::string OdsAsCsv(std::string_view path, const TZipArchive& archive) {
    const pugi::xml_document content =
        ParsedXml(path, archive.Required("content.xml", "content"), "content");
    const pugi::xml_node table =
        content
            .select_node("//*[local-name()='table' and namespace-uri()="
                         "'urn:oasis:names:tc:opendocument:xmlns:table:1.0']")
            .node();
    std::map<std::size_t, std::map<std::size_t, std::string>> rows;
    std::size_t rowIndex = 1;
    for (const pugi::xml_node row : table.children("table:table-row")) {
        // A repeat count of 0 is taken as 1, so each row element moves rowIndex on.
        const std::size_t rowRepeat =
            std::max<std::size_t>(1, row.attribute("table:number-rows-repeated").as_ullong(1));
        std::map<std::size_t, std::string> cells;
        std::size_t column = 0;
        for (const pugi::xml_node cell : row.children()) {
            const std::string name = cell.name();
            if (name != "table:table-cell" && name != "table:covered-table-cell")
                continue;
            const std::size_t repeat = std::max<std::size_t>(
                1, cell.attribute("table:number-columns-repeated").as_ullong(1));
            std::string value;
            // The stored number is preferred to the paragraphs, which hold the text as displayed
            // and may be rounded.
            if (const pugi::xml_attribute number = cell.attribute("office:value")) {
                value = number.as_string();
            } else {
                for (const pugi::xml_node paragraph : cell.children("text:p")) {
                    if (!value.empty())
                        value += ' ';
                    value += paragraph.text().get();
                }
            }
            // Empty cells store nothing and only move the column on, so the long empty run that
            // fills the grid costs no memory. Copies of a filled cell stop at 1024, but column
            // still moves by the full count and later cells keep their places.
            if (!value.empty()) {
                for (std::size_t r = 0; r < repeat && r < 1024; ++r)
                    cells[column + r] = value;
            }
            column += repeat;
        }
        if (!cells.empty()) {
            for (std::size_t r = 0; r < rowRepeat && r < 1024; ++r)
                rows[rowIndex + r] = cells;
        }
        // Empty rows count too: a filled row 1 followed by an empty row repeated 4 times puts the
        // next row at 1 + 1 + 4 = 6.
        rowIndex += rowRepeat;
    }
    return RowsAsCsv(rows);
}

} // namespace

std::string UnpackedSourceText(std::string_view path, std::string text) {
    if (IsGzip(text))
        return Gunzip(path, text);
    if (!IsZip(text))
        return text;
    // The archive reads text in place, so text must not be changed or moved from while archive is
    // in use.
    const TZipArchive archive(path, text);
    if (EndsWithLower(path, ".xlsx"))
        return XlsxAsCsv(path, archive);
    if (EndsWithLower(path, ".ods"))
        return OdsAsCsv(path, archive);
    if (EndsWithLower(path, ".opf"))
        return archive.Required("db", "Datavyu database");
    Refuse(path, "It is a zip archive; the import reads .xlsx, .ods and Datavyu's .opf "
                 "archives, by their names' endings.");
}

} // namespace varnik::sources
