#include "report/ReportCsv.h"

#include "report/ReportText.h"

#include <initializer_list>

namespace varnik::report {
namespace {

void AppendRow(std::string& csv, std::initializer_list<std::string> fields) {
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
    AppendRow(csv, {code.Code, code.Abbreviation, IntegerText(code.Observer1),
                    IntegerText(code.Observer2), IntegerText(code.Agreements),
                    IntegerText(code.Omissions), IntegerText(code.Commissions),
                    IntegerText(code.ConfusionsGiven), IntegerText(code.ConfusionsReceived),
                    NumberText(code.SpecificAgreement)});
}

} // namespace

std::string CodesCsv(const TPairReport& pair) {
    std::string csv;
    AppendRow(csv,
              {"code", "abbreviation", "observer1", "observer2", "agreements", "omissions",
               "commissions", "confusions_given", "confusions_received", "specific_agreement"});
    for (const TCodeAgreement& code : pair.Summary.Codes)
        AppendCode(csv, code);
    AppendCode(csv, AllCodes(pair.Summary));
    return csv;
}

std::string SegmentsCsv(const TPairReport& pair) {
    const TRunResult& run = pair.Run;
    std::string csv;
    AppendRow(csv, {"session", "label", "label2", "segment", "events1", "events2", "lcs", "gld",
                    "agreements"});
    for (const TSegmentResult& segment : run.Segments) {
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
    for (int row = -1; row <= k; ++row) {
        bool first = true;
        for (int column = -1; column <= k; ++column) {
            if (!first)
                csv += ',';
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
