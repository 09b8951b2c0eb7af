// Sources inside other files: a BORIS project saved compressed, BORIS's exports saved as
// XLSX and ODS spreadsheets. Each is read as the same source in plain text is; the archives
// are made here from XML written by hand.

#include "import/ImportSources.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace varnik::sources {
namespace {

// Builds container files in a temporary folder, imports them and compares the events that come
// back with those of the plain source. Gzipped packs a project's text and WriteZip packs named
// entries into an archive, which XlsxSheet and OdsContent fill from the same table, ExportRows.
// Imported runs the import with modifiers on, and Seen flattens the result into a list that can be
// compared with one written by hand. The expected events are tied to the table, so a changed row
// needs a changed expectation. Files that cannot be read are checked by their exact problem line.
std::string Gzipped(const std::string& text) {
    z_stream stream{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound covers the worst case for this stream, so the single deflate call with Z_FINISH
    // has room to write everything. The unused tail is cut off afterwards by total_out, which has
    // to be read before deflateEnd.
    std::string packed(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// A zip archive of the entries written at path.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(nullptr, archive);
    for (const auto& [name, text] : entries) {
        // The last argument 0 leaves the buffer with the caller, and libzip reads it only in
        // zip_close. The loop therefore binds references to the caller's strings, which outlive
        // the close; a copy local to the loop would be gone by then.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // The archive reaches the disk here, so nothing may import the path before this succeeds. An
    // ASSERT in this helper returns from the helper only, and the calling test runs on with its
    // failure recorded.
    ASSERT_EQ(0, zip_close(archive));
}

// Leaves out an event's end, so these tests say nothing about offsets.
struct TEventSeen {
    std::string Observer;
    std::string Code;
    double Onset = 0;
    bool operator==(const TEventSeen&) const = default;
};

// The order is by session, then observer, then the event's place in that observer's list, not by
// time over both observers: ana's event at 4 comes before ben's at 1.75.
std::vector<TEventSeen> Seen(const TImportResult& result) {
    std::vector<TEventSeen> seen;
    for (const TTimedSession& session : result.Study.Sessions) {
        for (int o = 0; o < 2; ++o) {
            for (const TTimedEvent& event : session.Events[o])
                seen.push_back({session.ObserverNames[o], event.Code, event.Onset});
        }
    }
    return seen;
}

TImportResult Imported(const std::string& path) {
    TImportSelectors selectors;
    // With this set, Groom with the modifier "left" is expected as "Groom|left", while Approach,
    // whose modifier is empty, keeps its bare code.
    selectors.WithModifiers = true;
    return ImportSources({path}, selectors);
}

const std::vector<TEventSeen> ExportEvents{
    {"ana", "Approach", 1.5}, {"ana", "Groom|left", 4}, {"ben", "Approach", 1.75}};

// The export as BORIS writes it in each form, row 1 the header.
const std::vector<std::vector<std::string>> ExportRows{
    {"Observation id", "Subject", "Behavior", "Modifier #1", "Behavior type", "Time"},
    {"ana", "Infant", "Approach", "", "POINT", "1.5"},
    {"ana", "Infant", "Groom", "left", "POINT", "4"},
    {"ben", "Infant", "Approach", "", "POINT", "1.75"}};

std::string XlsxSheet() {
    // Text in shared strings, the times as numbers, as spreadsheet writers store them.
    std::string sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                        "2006/main\"><sheetData>";
    for (std::size_t r = 0; r < ExportRows.size(); ++r) {
        sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (std::size_t c = 0; c < ExportRows[r].size(); ++c) {
            const std::string& value = ExportRows[r][c];
            // An empty value gets no cell at all, so the reader has to place cells by their
            // reference and not by counting. In row 2 the cell D2 is missing and E2 follows C2.
            if (value.empty())
                continue;
            // One letter is enough for the six columns, A to F; the arithmetic would break after
            // Z. The time of the first event, r = 1 and c = 5, lands in F2.
            std::string cell(1, static_cast<char>('A' + c));
            cell += std::to_string(r + 1);
            // Column 5 is Time. Its header in row 0 is text, so only the rows below it are written
            // as numbers, without a type attribute.
            if (r > 0 && c == 5)
                sheet += "<c r=\"" + cell + "\"><v>" + value + "</v></c>";
            else
                sheet += "<c r=\"" + cell + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
        }
        sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

// Cells here carry no reference, so a cell's column follows from the cells before it. An empty
// value must still write a cell, or the behavior type and the time would move one column left.
std::string OdsContent() {
    std::string content =
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"ana\">";
    for (std::size_t r = 0; r < ExportRows.size(); ++r) {
        content += "<table:table-row>";
        for (std::size_t c = 0; c < ExportRows[r].size(); ++c) {
            const std::string& value = ExportRows[r][c];
            if (r > 0 && c == 5)
                content += "<table:table-cell office:value-type=\"float\" office:value=\"" + value +
                           "\"><text:p>" + value + "</text:p></table:table-cell>";
            else if (value.empty())
                content += "<table:table-cell/>";
            else
                content += "<table:table-cell office:value-type=\"string\"><text:p>" + value +
                           "</text:p></table:table-cell>";
        }
        // One repeated empty cell fills the row up to 1024 columns: 6 written and 1018 repeated.
        content += "<table:table-cell table:number-columns-repeated=\"1018\"/></table:table-row>";
    }
    // The closing filler row stands for 1048570 rows of 1024 cells, more than a billion cells if a
    // reader expanded them. The import has to pass over it and still find just the three events.
    return content + "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
                     "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>"
                     "</office:spreadsheet></office:body></office:document-content>";
}

TEST(ContainerFiles, SpreadsheetExportsReadAsTheirCsv) {
    testing_support::TTemporaryFolder folder;
    const std::string xlsx = (folder.Path / "export.xlsx").string();
    // The sheet is found in steps: the workbook names the relationship rId1, the relationships
    // file maps it to worksheets/data.xml, and that target is relative to xl/. As the part is not
    // called sheet1.xml, a reader that guessed the name would miss it.
    WriteZip(xlsx, {{"xl/workbook.xml",
                     "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships\"><sheets><sheet name=\"ana\" sheetId=\"1\" r:id=\"rId1\"/>"
                     "</sheets></workbook>"},
                    {"xl/_rels/workbook.xml.rels",
                     "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/data.xml\"/>"
                     "</Relationships>"},
                    {"xl/worksheets/data.xml", XlsxSheet()}});
    const std::string ods = (folder.Path / "export.ods").string();
    WriteZip(ods, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                   {"content.xml", OdsContent()}});
    for (const std::string& path : {xlsx, ods}) {
        const TImportResult result = Imported(path);
        ASSERT_FALSE(result.HasErrors()) << ImportProblemLine(result.Problems.front());
        EXPECT_EQ(ExportEvents, Seen(result)) << path;
    }
}

TEST(ContainerFiles, ACompressedProjectReadsAsTheProject) {
    const std::string project = R"({"observations": {
        "a": {"events": [[1.0, "", "Groom", "", ""]]},
        "b": {"events": [[1.5, "", "Groom", "", ""], [2.0, "", "Rest", "", ""]]}}})";
    testing_support::TTemporaryFolder folder;
    const std::string packed = (folder.Path / "study.boris.gz").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the import opens it.
    std::ofstream(packed, std::ios::binary) << Gzipped(project);
    const TImportResult result = Imported(packed);
    ASSERT_FALSE(result.HasErrors()) << ImportProblemLine(result.Problems.front());
    EXPECT_EQ((std::vector<TEventSeen>{{"a", "Groom", 1}, {"b", "Groom", 1.5}, {"b", "Rest", 2}}),
              Seen(result));

    const std::string cut = (folder.Path / "cut.boris.gz").string();
    // Thirty bytes keep the 10-byte gzip header and the start of the compressed data but lose the
    // rest and the trailer. The file is recognised as gzip and fails only while it is unpacked.
    std::ofstream(cut, std::ios::binary) << Gzipped(project).substr(0, 30);
    const std::string zipped = (folder.Path / "notes.zip").string();
    // The archive itself is valid; it is refused for the ending of its name, which is none of
    // those the import reads.
    WriteZip(zipped, {{"a.txt", "a"}});
    for (const auto& [path, why] :
         {std::pair{cut, "The compressed file is damaged or cut short."},
          std::pair{zipped, "It is a zip archive; the import reads .xlsx, .ods and Datavyu's "
                            ".opf archives, by their names' endings."}}) {
        const TImportResult refused = Imported(path);
        ASSERT_TRUE(refused.HasErrors());
        EXPECT_EQ(path + ": error: Cannot read \"" + path + "\". " + why,
                  ImportProblemLine(refused.Problems.front()));
    }
}

// A Datavyu project is a zip archive whose entry "db" holds the text its CSV holds.
TEST(ContainerFiles, ADatavyuProjectReadsAsItsCsv) {
    const std::filesystem::path csv =
        std::filesystem::path(VARNIK_IMPORT_FIXTURE_DIR) / "datavyu-two-columns" / "visit7.csv";
    std::ifstream in(csv, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. Both sides are
    // handled as bytes, so the entry equals the CSV exactly, line ends included.
    const std::string db((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testing_support::TTemporaryFolder folder;
    const std::string project = (folder.Path / "visit7.opf").string();
    WriteZip(project, {{"db", db}, {"project", "!project\nname: visit7\n"}});
    TImportSelectors selectors;
    // The two chosen columns become the two observers, in this order.
    selectors.Tiers = {"gesture", "rel_gesture"};
    const TImportResult fromCsv = ImportSources({csv.string()}, selectors);
    const TImportResult fromProject = ImportSources({project}, selectors);
    ASSERT_FALSE(fromProject.HasErrors()) << ImportProblemLine(fromProject.Problems.front());
    // Equality alone would also hold if both imports gave no events, so the list below pins the
    // events themselves. It includes a code with a comma inside, which must not be split there.
    EXPECT_EQ(Seen(fromCsv), Seen(fromProject));
    EXPECT_EQ((std::vector<TEventSeen>{{"gesture", "point|left", 1.25},
                                       {"gesture", "wave", 3},
                                       {"gesture", "reach, grab|right", 6},
                                       {"rel_gesture", "point|left", 1.4},
                                       {"rel_gesture", "wave", 3.2},
                                       {"rel_gesture", "reach, grab|left", 5.8}}),
              Seen(fromProject));

    const std::string broken = (folder.Path / "broken.csv").string();
    std::ofstream(broken, std::ios::binary)
        << "#4\ngesture (MATRIX,true,)-kind|NOMINAL\n00:00:01:250,00:00:02:000,(point)\n"
           "00:00:61:000,00:00:62:000,(wave)\n";
    const TImportResult refused = ImportSources({broken}, selectors);
    ASSERT_TRUE(refused.HasErrors());
    EXPECT_EQ(broken + ":4: error: neither a column's line (NAME (TYPE,VISIBLE,)) nor a cell "
                       "(hh:mm:ss:mmm,hh:mm:ss:mmm,VALUE)",
              ImportProblemLine(refused.Problems.front()));
}

} // namespace
} // namespace varnik::sources
