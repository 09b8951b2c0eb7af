// pairs.csv and observers.csv of a team, as the report's other tables are written (RFC 4180,
// CRLF, "." decimals in full precision, an undefined figure as an empty field); column names
// are report.json's keys.

#include "report/ReportText.h"
#include "report/TeamReport.h"

namespace varnik::report {
namespace {

// Joins fields as they are, without quoting: text that may hold a comma, a quote or a line break
// has to go through CsvField before it gets here. The numbers need no quoting, as their decimal
// separator is a point.
std::string Row(const std::vector<std::string>& fields) {
    std::string row;
    for (std::size_t f = 0; f < fields.size(); ++f)
        row += (f == 0 ? "" : ",") + fields[f];
    return row + "\r\n";
}

// The field is empty both when no interval was made and when one was made but is not Defined; the
// table does not tell the two apart.
std::string Low(const std::optional<TKappaInterval>& interval) {
    return interval && interval->Defined ? NumberText(interval->Low) : "";
}

std::string High(const std::optional<TKappaInterval>& interval) {
    return interval && interval->Defined ? NumberText(interval->High) : "";
}

std::string NullMean(const std::optional<TKappaNull>& null) {
    return null && null->Defined ? NumberText(null->Mean) : "";
}

// PValue can be missing by itself, even beside a defined mean, so it is passed on as it is instead
// of being tied to Defined as the mean is.
std::string PValue(const std::optional<TKappaNull>& null) {
    return null ? NumberText(null->PValue) : "";
}

// Finds the row by its Observer index, not by its position in LeaveOneOut. The pointer leads into
// study and is null when the observer has no row.
const TLeaveOneOut* LeftOut(const TTeamStudyResult& study, std::size_t observer) {
    for (const TLeaveOneOut& row : study.LeaveOneOut)
        if (row.Observer == observer)
            return &row;
    return nullptr;
}

} // namespace

std::string TeamPairsCsv(const TTeamStudyResult& study) {
    std::string csv = Row(
        {"observer1", "observer2", "n", "kappa", "ci_low", "ci_high", "null_mean", "null_p_value"});
    // The fields follow the header above by position, so a new column has to be added at the same
    // place in both.
    for (const TTeamPairFigures& pair : study.Pairs)
        csv += Row({CsvField(study.Observers[pair.First]), CsvField(study.Observers[pair.Second]),
                    std::to_string(pair.Columns), NumberText(pair.Figure.Kappa),
                    Low(pair.Figure.Interval), High(pair.Figure.Interval), NullMean(pair.Null),
                    PValue(pair.Null)});
    return csv;
}

std::string TeamObserversCsv(const TTeamStudyResult& study) {
    std::vector<std::string> header = {"observer",
                                       "events",
                                       "omissions",
                                       "commissions",
                                       "leave_one_out_kappa",
                                       "leave_one_out_difference",
                                       "leave_one_out_ci_low",
                                       "leave_one_out_ci_high",
                                       "flagged"};
    // Index 0 of the tallies holds the figures over all codes, which the fixed columns show, so
    // the codes start at 1. Each adds three columns: with 2 codes a line has 9 + 2 * 3 = 15
    // fields.
    for (int c = 1; c <= study.CodeCount; ++c) {
        const std::string& code = study.Summed.Codes[static_cast<std::size_t>(c)];
        // The whole heading is quoted, not just the code, since a quoted part inside an unquoted
        // field would not be valid CSV.
        for (const char* figure : {"events", "omissions", "commissions"})
            header.push_back(CsvField(std::string(figure) + " " + code));
    }
    std::string csv = Row(header);
    for (const TObserverTallies& observer : study.ObserverTallies) {
        // An observer without a leave-one-out row gets five empty fields, flagged among them, so
        // "false" still means that the observer was tested.
        const TLeaveOneOut* row = LeftOut(study, observer.Observer);
        std::vector<std::string> fields = {CsvField(study.Observers[observer.Observer]),
                                           std::to_string(observer.Coded[0]),
                                           std::to_string(observer.All.Omissions[0]),
                                           std::to_string(observer.All.Commissions[0]),
                                           row ? NumberText(row->Kappa) : "",
                                           row ? NumberText(row->Difference) : "",
                                           row ? Low(row->DifferenceInterval) : "",
                                           row ? High(row->DifferenceInterval) : "",
                                           row ? (row->Flagged ? "true" : "false") : ""};
        // Must run over the same codes and in the same order of figures as the header loop, or the
        // values slide under the wrong headings.
        for (int c = 1; c <= study.CodeCount; ++c) {
            const auto i = static_cast<std::size_t>(c);
            fields.push_back(std::to_string(observer.Coded[i]));
            fields.push_back(std::to_string(observer.All.Omissions[i]));
            fields.push_back(std::to_string(observer.All.Commissions[i]));
        }
        csv += Row(fields);
    }
    return csv;
}

} // namespace varnik::report
