/*
 * Builds each table as one string in memory. Four of the five tables hand rows of finished texts
 * to AppendRow, which puts in the commas and line ends; the matrix writes its own cells because
 * its corner is empty. The per-code table takes both its header and its values from CodeColumns,
 * so the two cannot drift apart. The two tables of a timed study are a header row alone for a
 * pair.
 */
#include "report/ReportCsv.h"

#include "report/CodeColumns.h"
#include "report/ReportText.h"

#include <vector>

namespace varnik::report {
namespace {

// A cell holds text, a count or an optional number. The last std::get throws if the cell holds
// some further type, so a new kind of cell needs a branch here.
std::string CodeCellText(const TCodeCell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell))
        return *text;
    if (const auto* count = std::get_if<std::int64_t>(&cell))
        return IntegerText(*count);
    return NumberText(std::get<std::optional<double>>(cell));
}

// The separator goes before a field, not after it, so n fields give n - 1 commas even where some
// are empty.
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
    std::vector<std::string> fields;
    for (const TCodeColumn& column : CodeColumns)
        fields.push_back(CodeCellText(column.Cell(code)));
    AppendRow(csv, fields);
}

} // namespace

std::string CodesCsv(const TReport& report) {
    std::string csv;
    std::vector<std::string> names;
    for (const TCodeColumn& column : CodeColumns)
        names.emplace_back(column.Name);
    AppendRow(csv, names);
    for (const TCodeAgreement& code : report.Summary.Codes)
        AppendCode(csv, code);
    // The total goes through the same columns as a code's row, so it fills the whole width of the
    // table.
    AppendCode(csv, AllCodes(report.Summary));
    return csv;
}

std::string SegmentsCsv(const TReport& report) {
    std::string csv;
    // Nothing ties these names to the values below: a column added or moved here must change at
    // the same place in the row.
    AppendRow(csv, {"session", "label", "label2", "segment", "events1", "events2", "lcs", "gld",
                    "agreements"});
    for (const TSegmentFigures& segment : report.Segments) {
        AppendRow(csv, {IntegerText(segment.Session), segment.Label, segment.Label2,
                        IntegerText(segment.Segment), IntegerText(segment.Events1),
                        IntegerText(segment.Events2), IntegerText(segment.Lcs),
                        IntegerText(segment.Gld), IntegerText(segment.Agreements)});
    }
    return csv;
}

std::string MatrixCsv(const TReport& report) {
    std::string csv;
    // Index 0 is nil, so k is the highest code. With no counts k is -1 and the table is one empty
    // line.
    const int k = static_cast<int>(report.Counts.size()) - 1;
    // Index -1 stands for the header row and the header column: two codes and nil give k = 2 and
    // four lines of four fields.
    for (int row = -1; row <= k; ++row) {
        bool first = true;
        for (int column = -1; column <= k; ++column) {
            if (!first)
                csv += ',';
            first = false;
            // The corner stays empty, but first is already cleared, so the next column still gets
            // its comma.
            if (row < 0 && column < 0)
                continue;
            if (row < 0 || column < 0)
                csv += CsvField(report.Codes[static_cast<std::size_t>(row < 0 ? column : row)]);
            else
                csv += IntegerText(
                    report.Counts[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
        }
        csv += "\r\n";
    }
    return csv;
}

std::string SessionsCsv(const TReport& report) {
    std::string csv;
    AppendRow(csv,
              {"session", "events1", "events2", "lcs", "gld", "paired_events", "proportion_paired",
               "median_difference_seconds", "p95_difference_seconds", "kappa"});
    if (!report.IsTimed())
        return csv;
    for (const TSessionFigures& s : report.Timed->Sessions) {
        AppendRow(csv,
                  {s.Name, IntegerText(s.Events1), IntegerText(s.Events2), IntegerText(s.Lcs),
                   IntegerText(s.Gld), IntegerText(s.Onsets.PairedEvents),
                   NumberText(s.Onsets.ProportionPaired), NumberText(s.Onsets.MedianDifference),
                   NumberText(s.Onsets.Percentile95Difference), NumberText(s.Agreement.Kappa)});
    }
    return csv;
}

std::string ScanCsv(const TReport& report) {
    std::string csv;
    AppendRow(csv, {"tolerance_seconds", "kappa", "pairs", "proportion_paired"});
    if (!report.IsTimed())
        return csv;
    // A study without a scan has no points here and leaves the header alone.
    for (const TToleranceScanPoint& p : report.Timed->Scan)
        AppendRow(csv, {NumberText(p.Tolerance), NumberText(p.Kappa), IntegerText(p.Pairs),
                        NumberText(p.ProportionPaired)});
    return csv;
}

} // namespace varnik::report
