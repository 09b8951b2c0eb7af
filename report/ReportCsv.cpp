/*
 * Writes a pair's results as three CSV tables: figures per code, figures per segment, and the
 * agreement matrix. The first two go through AppendRow, which quotes the fields and ends the row,
 * so callers pass raw text. The matrix is written cell by cell because its first row and column
 * hold names. Lines end in CR LF, the usual form for CSV.
 */
#include "report/ReportCsv.h"

#include "report/CodeColumns.h"
#include "report/ReportText.h"

#include <vector>

namespace varnik::report {
namespace {

std::string CodeCellText(const TCodeCell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell))
        return *text;
    if (const auto* count = std::get_if<std::int64_t>(&cell))
        return IntegerText(*count);
    return NumberText(std::get<std::optional<double>>(cell));
}

void AppendRow(std::string& csv, const std::vector<std::string>& fields) {
    bool first = true;
    for (const std::string& field : fields) {
        if (!first)
            csv += ',';
        csv += CsvField(field);
        first = false;
    }
    csv += "\r\n";
}

void AppendCode(std::string& csv, const TCodeAgreement& code) {
    // Walks the same CodeColumns list as the header row in CodesCsv, so names and values stay
    // aligned when a column is added.
    std::vector<std::string> fields;
    for (const TCodeColumn& column : CodeColumns)
        fields.push_back(CodeCellText(column.Cell(code)));
    AppendRow(csv, fields);
}

} // namespace

std::string CodesCsv(const TPairReport& pair) {
    std::string csv;
    std::vector<std::string> names;
    for (const TCodeColumn& column : CodeColumns)
        names.emplace_back(column.Name);
    AppendRow(csv, names);
    for (const TCodeAgreement& code : pair.Summary.Codes)
        AppendCode(csv, code);
    // The row for all codes together comes last, and is there even when the pair has no codes.
    AppendCode(csv, AllCodes(pair.Summary));
    return csv;
}

std::string SegmentsCsv(const TPairReport& pair) {
    const TRunResult& run = pair.Run;
    std::string csv;
    AppendRow(csv, {"session", "label", "label2", "segment", "events1", "events2", "lcs", "gld",
                    "agreements"});
    for (const TSegmentResult& segment : run.Segments) {
        // Must keep the order of the names above; nothing checks the two lists against each other.
        AppendRow(csv, {IntegerText(segment.Session), run.Labels[segment.Label1],
                        run.Labels[segment.Label2], IntegerText(segment.Segment),
                        IntegerText(segment.Length1), IntegerText(segment.Length2),
                        IntegerText(segment.Lcs), IntegerText(segment.Gld),
                        IntegerText(SegmentAgreements(run, segment))});
    }
    return csv;
}

std::string MatrixCsv(const TPairReport& pair) {
    const TCountMatrix counts = RunAgreementCounts(pair.Run);
    const int k = pair.Run.CodeCount;
    std::string csv;
    // Index -1 stands for the names and k itself is included, so counts needs k + 1 rows and
    // columns and pair.Codes k + 1 names. With k = 2 there are 4 lines of 4 cells.
    for (int row = -1; row <= k; ++row) {
        bool first = true;
        for (int column = -1; column <= k; ++column) {
            if (!first)
                csv += ',';
            // Cleared before the corner is skipped, so the first line opens with an empty cell and
            // a comma.
            first = false;
            if (row < 0 && column < 0)
                continue;
            if (row < 0 || column < 0)
                csv += CsvField(pair.Codes[static_cast<std::size_t>(row < 0 ? column : row)]);
            else
                csv += IntegerText(counts[row][column]);
        }
        csv += "\r\n";
    }
    return csv;
}

} // namespace varnik::report
