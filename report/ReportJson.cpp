#include "report/ReportJson.h"

#include "core/state/AnalysisOptions.h"
#include "report/JsonParts.h"
#include "report/ReportText.h"

#include <memory>

namespace varnik::report {
namespace {

using TJson = nlohmann::ordered_json;

// A timed study's sources have no events, sessions or segments of their own: a source may
// hold both observers, or one observer of a few sessions.
TJson FileJson(const TFileFacts& file, bool eventFile) {
    TJson json = {
        {"name", ValidUtf8(file.Name)}, {"path", ValidUtf8(file.Path)}, {"bytes", file.Bytes}};
    if (eventFile) {
        json["events"] = file.Events;
        json["sessions"] = file.Sessions;
        json["segments"] = file.Segments;
    }
    return json;
}

TJson FilesJson(const TReport& report) {
    TJson files = TJson::array();
    for (const TFileFacts& file : report.Files)
        files.push_back(FileJson(file, !report.IsTimed()));
    return files;
}

TJson ParametersJson(const TReport& report) {
    TJson json = {{"weights", report.Weights},
                  {"preset", NumberOf(report.Preset)},
                  {"tie_rule", NumberOf(report.TieRule)},
                  {"tie_rule_text", std::string(CaptionOf(report.TieRule))},
                  {"width", report.Width}};
    if (report.IsTimed())
        json["tolerance_seconds"] = report.Timed->Tolerance;
    return json;
}

TJson NullJson(const std::optional<TKappaNull>& kappaNull) {
    if (!kappaNull)
        return nullptr;
    const TKappaNull& null = *kappaNull;
    const auto defined = [&null](double value) {
        return null.Defined ? TJson(value) : TJson(nullptr);
    };
    return {{"replicates", null.Replicates},
            {"undefined", null.Undefined},
            {"seed", null.Seed},
            {"seed_text", std::to_string(null.Seed)},
            {"partners", TextOrNull(null.Partners)},
            {"from_pool", null.FromPool},
            {"alignments", null.Alignments},
            {"pool_standard_error", OrNull(null.PoolStandardError)},
            {"mean", defined(null.Mean)},
            {"percentile95", defined(null.Percentile95)},
            {"at_or_above", null.Defined ? TJson(null.AtOrAbove) : TJson(nullptr)},
            {"p_value", OrNull(null.PValue)},
            {"kappa_rescaled_to_null", OrNull(null.Rescaled)},
            {"reason", TextOrNull(null.Reason)}};
}

TJson CodesJson(const TAgreementSummary& summary) {
    TJson codes = TJson::array();
    for (const TCodeAgreement& code : summary.Codes)
        codes.push_back(CodeJson(code));
    return codes;
}

TJson SegmentJson(const TSegmentFigures& segment) {
    return {{"session", segment.Session},
            {"label", ValidUtf8(segment.Label)},
            {"label2", ValidUtf8(segment.Label2)},
            {"segment", segment.Segment},
            {"events1", segment.Events1},
            {"events2", segment.Events2},
            {"lcs", segment.Lcs},
            {"gld", segment.Gld},
            {"agreements", segment.Agreements}};
}

TJson MatrixJson(const TReport& report) {
    return {{"codes", Texts(report.Codes)},
            {"abbreviations", Texts(report.Abbreviations)},
            {"counts", report.Counts}};
}

TJson OnsetJson(const TOnsetFigures& f) {
    return {{"events", f.Events},
            {"paired_events", f.PairedEvents},
            {"proportion_paired", f.ProportionPaired},
            {"median_difference_seconds", OrNull(f.MedianDifference)},
            {"p95_difference_seconds", OrNull(f.Percentile95Difference)}};
}

// A session's own agreement: the kappa's figures, Cohen's kappa and the per-code rows.
TJson SessionAgreementJson(const TAgreementSummary& summary) {
    TJson json = TJson::object();
    AddKappaFigures(json, summary);
    json["cohen_kappa_paired"] = OrNull(summary.CohenKappaPaired);
    json["codes"] = CodesJson(summary);
    json["all"] = CodeJson(AllCodes(summary));
    return json;
}

TJson SessionJson(const TSessionFigures& s) {
    return {{"name", ValidUtf8(s.Name)},
            {"events1", s.Events1},
            {"events2", s.Events2},
            {"lcs", s.Lcs},
            {"gld", s.Gld},
            {"onsets", OnsetJson(s.Onsets)},
            {"agreement", SessionAgreementJson(s.Agreement)}};
}

// The lists that grow with the events: a pair's segments, a timed study's sessions.
constexpr const char* SegmentsKey = "segments";
constexpr const char* SessionsKey = "sessions";

// One of those lists, or its place only (an empty list) when it is written element by element.
template <class T, class F> TJson ListJson(const std::vector<T>& items, F element, bool whole) {
    TJson json = TJson::array();
    if (whole) {
        for (const T& item : items)
            json.push_back(element(item));
    }
    return json;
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

// The report's keys in their order; lists: with the long lists whole.
TJson ReportJsonOf(const TReport& report, bool lists) {
    const TAgreementSummary& summary = report.Summary;
    TJson json = {
        {"format_version", ReportFormatVersion},
        {"files", FilesJson(report)},
        {"parameters", ParametersJson(report)},
    };
    AddKappaFigures(json, summary);
    json["kappa_converged"] = OrNull(summary.ConvergedKappa);
    json["expected_disagreements_converged"] = summary.ConvergedSe;
    json["iterations_converged"] = summary.ConvergedIterations;
    json["cohen_kappa_paired"] = OrNull(summary.CohenKappaPaired);
    json["kappa_standard_error"] = OrNull(report.StandardError.Value);
    json["kappa_standard_error_reason"] = TextOrNull(report.StandardError.Reason);
    json["kappa_standard_error_units"] = {{"unit", BootstrapUnitName(report.Unit)},
                                          {"count", report.StandardError.Units}};
    json["ci"] = IntervalJson(report.Interval, report.Unit);
    json["null"] = NullJson(report.Null);
    json["codes"] = CodesJson(summary);
    json["all"] = CodeJson(AllCodes(summary));
    if (!report.IsTimed())
        json[SegmentsKey] = ListJson(report.Segments, SegmentJson, lists);
    json["matrix"] = MatrixJson(report);
    if (report.IsTimed()) {
        json["onsets"] = OnsetJson(report.Timed->Onsets);
        json[SessionsKey] = ListJson(report.Timed->Sessions, SessionJson, lists);
        json["tolerance_scan"] = ScanJson(report.Timed->Scan);
    }
    return json;
}

} // namespace

nlohmann::ordered_json ReportJson(const TReport& report) {
    return ReportJsonOf(report, true);
}

namespace {

// Where the serializer puts the text: gathered into pieces of PieceBytes handed to write.
class TPieceOutput : public nlohmann::detail::output_adapter_protocol<char> {
public:
    explicit TPieceOutput(const std::function<void(std::string_view)>& write) : write_(write) {
        piece_.reserve(PieceBytes);
    }
    void write_character(char c) override {
        piece_ += c;
        if (piece_.size() >= PieceBytes)
            Flush();
    }
    void write_characters(const char* s, std::size_t length) override {
        piece_.append(s, length);
        if (piece_.size() >= PieceBytes)
            Flush();
    }
    void Flush() {
        write_(piece_);
        piece_.clear();
    }

private:
    static constexpr std::size_t PieceBytes = 1 << 16;
    const std::function<void(std::string_view)>& write_;
    std::string piece_;
};

// The text dump(2) gives, the top object's members one by one and the long lists element by
// element, so the report's figures are never held as one document.
class TReportJsonStream {
public:
    explicit TReportJsonStream(const std::function<void(std::string_view)>& write)
        : output_(std::make_shared<TPieceOutput>(write)), serializer_(output_, ' ') {}

    void Write(const TReport& report) {
        const TJson head = ReportJsonOf(report, false);
        Put("{");
        bool first = true;
        for (const auto& [key, value] : head.items()) {
            Put(first ? "\n" : ",\n");
            first = false;
            Put("  ");
            Dump(TJson(key), 0);
            Put(": ");
            if (key == SegmentsKey && !report.IsTimed())
                List(report.Segments, SegmentJson);
            else if (key == SessionsKey && report.IsTimed())
                List(report.Timed->Sessions, SessionJson);
            else
                Dump(value, 2);
        }
        Put(first ? "}\n" : "\n}\n");
        output_->Flush();
    }

private:
    void Put(std::string_view text) { output_->write_characters(text.data(), text.size()); }

    void Dump(const TJson& value, unsigned indent) {
        serializer_.dump(value, true, false, 2, indent);
    }

    template <class T, class F> void List(const std::vector<T>& items, F element) {
        if (items.empty()) {
            Put("[]");
            return;
        }
        Put("[\n");
        for (std::size_t i = 0; i < items.size(); ++i) {
            Put("    ");
            Dump(element(items[i]), 4);
            Put(i + 1 < items.size() ? ",\n" : "\n");
        }
        Put("  ]");
    }

    std::shared_ptr<TPieceOutput> output_;
    nlohmann::detail::serializer<TJson> serializer_;
};

} // namespace

void WriteReportJson(const TReport& report, const std::function<void(std::string_view)>& write) {
    TReportJsonStream(write).Write(report);
}

std::string ReportJsonText(const TReport& report) {
    std::string text;
    WriteReportJson(report, [&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace varnik::report
