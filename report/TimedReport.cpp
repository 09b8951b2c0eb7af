#include "report/TimedReport.h"

#include "core/agreement/AgreementSummary.h"
#include "core/base/Errors.h"
#include "core/io/AtomicFolder.h"
#include "core/io/RtfWriter.h"
#include "core/state/AnalysisOptions.h"
#include "report/JsonParts.h"
#include "report/ReportText.h"
#include "report/TimedTimeline.h"

#include <filesystem>

namespace varnik::report {
namespace {

using TJson = nlohmann::ordered_json;

TJson OnsetJson(const TOnsetFigures& f) {
    return {{"events", f.Events},
            {"paired_events", f.PairedEvents},
            {"proportion_paired", f.ProportionPaired},
            {"median_difference_seconds", OrNull(f.MedianDifference)},
            {"p95_difference_seconds", OrNull(f.Percentile95Difference)}};
}

template <typename TMatrix> TJson MatrixJson(const TMatrix& counts, int k) {
    TJson rows = TJson::array();
    for (int a = 0; a <= k; ++a) {
        TJson row = TJson::array();
        for (int b = 0; b <= k; ++b)
            row.push_back(counts[a][b]);
        rows.push_back(std::move(row));
    }
    return rows;
}

TAgreementSummary SessionSummary(const TTimedRunResult& run, const TTimedSessionResult& s) {
    const std::vector<std::string> codes(run.Codes.begin() + 1, run.Codes.end());
    const std::vector<std::string> abbreviations(run.Abbreviations.begin() + 1,
                                                 run.Abbreviations.end());
    return SummariseAgreement(s.Counts, run.CodeCount, codes, abbreviations);
}

TJson SummaryJson(const TAgreementSummary& summary) {
    TJson codes = TJson::array();
    for (const TCodeAgreement& code : summary.Codes)
        codes.push_back(CodeJson(code));
    TJson json = TJson::object();
    AddKappaFigures(json, summary);
    json["cohen_kappa_paired"] = OrNull(summary.CohenKappaPaired);
    json["codes"] = codes;
    json["all"] = CodeJson(AllCodes(summary));
    return json;
}

TJson SessionsJson(const TTimedRunResult& run) {
    TJson sessions = TJson::array();
    for (const TTimedSessionResult& s : run.Sessions) {
        TJson session = {{"name", ValidUtf8(s.Name)},
                         {"events1", s.Events1},
                         {"events2", s.Events2},
                         {"lcs", s.Lcs},
                         {"gld", s.Gld},
                         {"onsets", OnsetJson(s.Onsets)}};
        session["agreement"] = SummaryJson(SessionSummary(run, s));
        sessions.push_back(std::move(session));
    }
    return sessions;
}

TJson NullJson(const std::optional<TKappaNull>& null) {
    if (!null)
        return nullptr;
    const auto ifDefined = [&](double value) { return null->Defined ? TJson(value) : TJson(); };
    return {{"permutations", null->Replicates}, {"seed", null->Seed},
            {"defined", null->Kappas.size()},   {"undefined", null->Undefined},
            {"mean", ifDefined(null->Mean)},    {"p95", ifDefined(null->Percentile95)},
            {"p_value", OrNull(null->PValue)},  {"reason", TextOrNull(null->Reason)}};
}

TJson ScanJson(const std::vector<TToleranceScanPoint>& scan) {
    TJson points = TJson::array();
    for (const TToleranceScanPoint& p : scan) {
        points.push_back({{"tolerance_seconds", p.Tolerance},
                          {"kappa", OrNull(p.Kappa)},
                          {"kappa_text", TextOrNull(p.KappaText)},
                          {"pairs", p.Pairs},
                          {"proportion_paired", p.ProportionPaired}});
    }
    return points;
}

std::string Row(std::initializer_list<std::string> fields) {
    std::string line;
    bool first = true;
    for (const std::string& field : fields) {
        if (!first)
            line += ',';
        first = false;
        line += field;
    }
    return line + "\r\n";
}

void WriteIn(const std::filesystem::path& folder, const char* name, const std::string& text) {
    WriteFileAtomically((folder / name).string(), text);
}

} // namespace

nlohmann::ordered_json TimedReportJson(const TTimedReport& report) {
    const TTimedRunResult& run = *report.Run;
    TJson json = {{"format_version", 1}, {"kind", "timed"}};
    json["parameters"] = {{"tolerance_seconds", run.Tolerance},
                          {"weights", MatrixJson(run.Weights, run.CodeCount)},
                          {"codes", Texts(run.Codes)},
                          {"abbreviations", Texts(run.Abbreviations)}};
    TJson agreement = SummaryJson(run.Summary);
    for (auto& [key, value] : agreement.items())
        json[key] = value;
    json["ci"] = IntervalJson(report.Interval, TBootstrapUnit::Session);
    json["permutation_null"] = NullJson(report.Null);
    json["onsets"] = OnsetJson(run.Onsets);
    json["sessions"] = SessionsJson(run);
    json["matrix"] = {{"codes", Texts(run.Codes)},
                      {"abbreviations", Texts(run.Abbreviations)},
                      {"counts", MatrixJson(run.Counts, run.CodeCount)}};
    json["tolerance_scan"] = ScanJson(report.Scan);
    return json;
}

std::string TimedSessionsCsv(const TTimedRunResult& run) {
    std::string csv =
        Row({"session", "events1", "events2", "lcs", "gld", "paired_events", "proportion_paired",
             "median_difference_seconds", "p95_difference_seconds", "kappa"});
    for (const TTimedSessionResult& s : run.Sessions) {
        csv += Row({CsvField(s.Name), IntegerText(s.Events1), IntegerText(s.Events2),
                    IntegerText(s.Lcs), IntegerText(s.Gld), IntegerText(s.Onsets.PairedEvents),
                    NumberText(s.Onsets.ProportionPaired), NumberText(s.Onsets.MedianDifference),
                    NumberText(s.Onsets.Percentile95Difference),
                    NumberText(SessionSummary(run, s).Kappa)});
    }
    return csv;
}

std::string ToleranceScanCsv(const std::vector<TToleranceScanPoint>& scan) {
    std::string csv = Row({"tolerance_seconds", "kappa", "pairs", "proportion_paired"});
    for (const TToleranceScanPoint& p : scan)
        csv += Row({NumberText(p.Tolerance), NumberText(p.Kappa), IntegerText(p.Pairs),
                    NumberText(p.ProportionPaired)});
    return csv;
}

namespace {

// The five files of a timed report, each handed to write(name, content).
template <class TWrite> void WriteEachTimed(const TTimedReport& report, TWrite write) {
    const TTimedRunResult& run = *report.Run;
    std::string matrix;
    for (int row = -1; row <= run.CodeCount; ++row) {
        for (int column = -1; column <= run.CodeCount; ++column) {
            if (column > -1)
                matrix += ',';
            if (row < 0 && column < 0)
                continue;
            if (row < 0 || column < 0)
                matrix += CsvField(run.Codes[static_cast<std::size_t>(row < 0 ? column : row)]);
            else
                matrix += IntegerText(run.Counts[row][column]);
        }
        matrix += "\r\n";
    }
    write("sessions.csv", TimedSessionsCsv(run));
    write("matrix.csv", matrix);
    write("scan.csv", ToleranceScanCsv(report.Scan));
    write("report.json", TimedReportJson(report).dump(2) + "\n");
    write("report.html", TimedReportHtml(report));
}

} // namespace

void WriteTimedReportFolder(const TTimedReport& report, const std::string& folder) {
    MakeReportFolder(folder);
    const std::filesystem::path base(folder);
    WriteEachTimed(report, [&base](const char* name, const std::string& content) {
        WriteIn(base, name, content);
    });
}

void ReplaceTimedReportFolder(const TTimedReport& report, const std::string& folder) {
    TAtomicFolder replacement(folder);
    WriteEachTimed(report, [&replacement](const char* name, const std::string& content) {
        replacement.WriteFile(name, content);
    });
    replacement.Commit();
}

} // namespace varnik::report
