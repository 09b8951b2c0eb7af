/*
 * Turns a finished agreement report into JSON, either as one document in memory or as indented
 * text handed out in pieces. Small functions each build the value of one member, and a single
 * function puts the members in order, so both routes give the same keys in the same order. Told to
 * leave the long lists out, that function puts an empty array in their place; the streaming writer
 * then walks the members and, at that key, makes the rows one at a time from the report itself.
 * Objects here keep insertion order, so the order of the assignments is the order in the output.
 */
#include "report/ReportJson.h"

#include "core/state/AnalysisOptions.h"
#include "report/JsonParts.h"
#include "report/MethodsParagraph.h"
#include "report/ReportText.h"

#include <memory>

namespace varnik::report {
namespace {

using TJson = nlohmann::ordered_json;

// A timed study's sources have no events, sessions or segments of their own: a source may
// hold both observers, or one observer of a few sessions.
TJson FileJson(const TFileFacts& file, bool eventFile) {
    // Names and paths are made valid UTF-8 here because the serializer throws on a string that is
    // not.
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
    // Timed is read only behind IsTimed(), here and in the functions below; a pair's parameters
    // simply lack this key.
    if (report.IsTimed())
        json["tolerance_seconds"] = report.Timed->Tolerance;
    return json;
}

TJson NullJson(const std::optional<TKappaNull>& kappaNull) {
    // Without a null the whole value is JSON null, so the report's "null" key is present either
    // way.
    if (!kappaNull)
        return nullptr;
    const TKappaNull& null = *kappaNull;
    // These figures are plain numbers that hold something even when the null is undefined, so
    // Defined decides: the key stays and its value becomes null.
    const auto defined = [&null](double value) {
        return null.Defined ? TJson(value) : TJson(nullptr);
    };
    // The seed goes out as a number and as text, because a reader that keeps numbers as doubles,
    // as JavaScript does, cannot hold every integer above 2^53: 9007199254740993 would read back
    // as 9007199254740992.
    return {{"replicates", null.Replicates},
            {"asked", null.Asked},
            {"undefined", null.Undefined},
            {"seed", null.Seed},
            {"seed_text", std::to_string(null.Seed)},
            {"partners", TextOrNull(null.Partners)},
            // Kept for readers of format 2: the null is never drawn from a pool.
            {"from_pool", false},
            {"alignments", null.Alignments},
            {"pool_standard_error", nullptr},
            {"mean", defined(null.Mean)},
            {"percentile95", defined(null.Percentile95)},
            {"at_or_above", null.Defined ? TJson(null.AtOrAbove) : TJson(nullptr)},
            {"p_value", OrNull(null.PValue)},
            {"p_value_form", TextOrNull(null.PValueForm)},
            {"p_value_reason", TextOrNull(null.PValueReason)},
            {"kappa_rescaled_to_null", OrNull(null.Rescaled)},
            {"reason", TextOrNull(null.Reason)}};
}

TJson KappaContextJson(const TKappaContext& context) {
    return {{"kappa_maximum", OrNull(context.MaximumKappa)},
            {"agreements_maximum", context.MaximumAgreements},
            {"events", context.Events},
            {"paired_columns", context.PairedColumns},
            {"proportion_paired", OrNull(context.ProportionPaired)},
            {"paired_agreement", OrNull(context.PairedAgreement)}};
}

TJson FallibleJson(const TReport& report) {
    const TFallibleBenchmark& benchmark = report.Fallible;
    TJson curve = TJson::array();
    for (const TAccuracyPoint& point : benchmark.Curve)
        curve.push_back({{"accuracy", point.Accuracy}, {"mean_kappa", OrNull(point.MeanKappa)}});
    return {{"replicates", benchmark.Replicates},
            {"seed", benchmark.Seed},
            {"seed_text", std::to_string(benchmark.Seed)},
            {"curve", curve},
            {"accuracy", OrNull(report.Accuracy.Accuracy)},
            {"accuracy_low", OrNull(report.Accuracy.Low)},
            {"accuracy_high", OrNull(report.Accuracy.High)},
            {"reason", TextOrNull(benchmark.Reason)}};
}

TJson CodesJson(const TAgreementSummary& summary) {
    TJson codes = TJson::array();
    for (const TCodeAgreement& code : summary.Codes)
        codes.push_back(CodeJson(code));
    return codes;
}

// A row's keys set one by one rather than from an initializer list, whose pairs are temporary
// values made and destroyed for every segment (in the page's engine each destruction is a call
// through JavaScript, tens of them a segment).
TJson SegmentJson(const TSegmentFigures& segment) {
    TJson row = TJson::object();
    row["session"] = segment.Session;
    row["label"] = ValidUtf8(segment.Label);
    row["label2"] = ValidUtf8(segment.Label2);
    row["segment"] = segment.Segment;
    row["events1"] = segment.Events1;
    row["events2"] = segment.Events2;
    row["lcs"] = segment.Lcs;
    row["gld"] = segment.Gld;
    row["agreements"] = segment.Agreements;
    return row;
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
    // The kappa figures go in first and the other keys follow them, the same order as in the whole
    // report.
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
    // With whole false the items are not visited and element is never called. The empty array
    // still matters: it holds the key's place among the members, where the streaming writer puts
    // the real rows.
    TJson json = TJson::array();
    if (whole) {
        for (const T& item : items)
            json.push_back(element(item));
    }
    return json;
}

TJson TimeUnitJson(const TTimeUnitKappa& t) {
    return {{"unit_seconds", t.UnitSeconds},
            {"ticks", t.Ticks},
            {"agreements", t.Agreements},
            {"p_o", OrNull(t.Po)},
            {"p_e", OrNull(t.Pe)},
            {"kappa", OrNull(t.Kappa)},
            {"reason", TextOrNull(t.Reason)},
            {"ci", IntervalJson(t.Interval, TBootstrapUnit::Session)}};
}

TJson ScanJson(const TTimedParts& timed) {
    TJson points = TJson::array();
    // Walked by index because a point's interval is looked up by the point's position in the scan.
    for (std::size_t i = 0; i < timed.Scan.size(); ++i) {
        const TToleranceScanPoint& p = timed.Scan[i];
        points.push_back({{"tolerance_seconds", p.Tolerance},
                          {"kappa", OrNull(p.Kappa)},
                          {"kappa_text", TextOrNull(p.KappaText)},
                          {"pairs", p.Pairs},
                          {"proportion_paired", p.ProportionPaired}});
        // Added to the object just pushed, so "ci" is its last key. The index must be that of the
        // same point, or the interval would stand beside another tolerance.
        points.back()["ci"] = IntervalJson(ScanIntervalAt(timed, i), TBootstrapUnit::Session);
    }
    return points;
}

// The report's keys in their order; lists: with the long lists whole.
TJson ReportJsonOf(const TReport& report, bool lists) {
    // A key added here reaches both the whole document and the streamed text with no other change.
    // A new list that grows with the events also needs its own branch in the writer's member loop,
    // or it would be built whole in memory.
    const TAgreementSummary& summary = report.Summary;
    TJson json = {
        {"format_version", ReportFormatVersion},
        {"files", FilesJson(report)},
        {"parameters", ParametersJson(report)},
    };
    AddKappaFigures(json, summary);
    json["kappa_converged"] = OrNull(summary.ConvergedKappa);
    // ConvergedSe goes out as expected disagreements; the standard error of kappa is a separate
    // member, written further down.
    json["expected_disagreements_converged"] = summary.ConvergedSe;
    json["iterations_converged"] = summary.ConvergedIterations;
    json["cohen_kappa_paired"] = OrNull(summary.CohenKappaPaired);
    json["kappa_context"] = KappaContextJson(report.Context);
    json["fallible_observers"] = FallibleJson(report);
    json["methods_paragraph"] = MethodsParagraph(report);
    json["kappa_standard_error"] = OrNull(report.StandardError.Value);
    json["kappa_standard_error_reason"] = TextOrNull(report.StandardError.Reason);
    // A braced list whose elements are all pairs beginning with a string becomes an object, not an
    // array, so this gives {"unit": ..., "count": ...}.
    json["kappa_standard_error_units"] = {{"unit", BootstrapUnitName(report.Unit)},
                                          {"count", report.StandardError.Units}};
    json["ci"] = IntervalJson(report.Interval, report.Unit);
    json["null"] = NullJson(report.Null);
    json["codes"] = CodesJson(summary);
    json["all"] = CodeJson(AllCodes(summary));
    // A report has one of the two long lists: segments for a pair, sessions for a timed study.
    if (!report.IsTimed())
        json[SegmentsKey] = ListJson(report.Segments, SegmentJson, lists);
    json["matrix"] = MatrixJson(report);
    if (report.IsTimed()) {
        json["onsets"] = OnsetJson(report.Timed->Onsets);
        json[SessionsKey] = ListJson(report.Timed->Sessions, SessionJson, lists);
        json["tolerance_scan"] = ScanJson(*report.Timed);
        json["time_unit_kappa"] = TimeUnitJson(report.Timed->TimeUnit);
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
    // Only a reference to write is kept, so the callable must outlive this object.
    explicit TPieceOutput(const std::function<void(std::string_view)>& write) : write_(write) {
        piece_.reserve(PieceBytes);
    }
    void write_character(char c) override {
        piece_ += c;
        // The size is tested after the text is added, so a piece can be longer than PieceBytes:
        // 65,530 bytes held plus a string of 100 go out as one piece of 65,630.
        if (piece_.size() >= PieceBytes)
            Flush();
    }
    void write_characters(const char* s, std::size_t length) override {
        piece_.append(s, length);
        if (piece_.size() >= PieceBytes)
            Flush();
    }
    void Flush() {
        // The view points into piece_, which is cleared right after, so a receiver that needs the
        // bytes later must copy them. The last call can carry an empty piece, when the closing
        // text itself has just filled and flushed the buffer.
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
        // Everything but the long lists is built at once; it stays small however many segments or
        // sessions there are.
        const TJson head = ReportJsonOf(report, false);
        Put("{");
        bool first = true;
        for (const auto& [key, value] : head.items()) {
            // The separator goes before each member rather than after it, so the last one has no
            // trailing comma.
            Put(first ? "\n" : ",\n");
            first = false;
            Put("  ");
            // The key goes through the serializer too, which quotes and escapes it.
            Dump(TJson(key), 0);
            Put(": ");
            // The key alone tells where a list belongs, so the same constant must be used here and
            // where the member is set. The IsTimed() test also guards the reading of Timed in the
            // next branch.
            if (key == SegmentsKey && !report.IsTimed())
                List(report.Segments, SegmentJson);
            else if (key == SessionsKey && report.IsTimed())
                List(report.Timed->Sessions, SessionJson);
            else
                Dump(value, 2);
        }
        Put(first ? "}\n" : "\n}\n");
        // Hands over what is left below PieceBytes; without it the end of the text would be lost.
        output_->Flush();
    }

private:
    void Put(std::string_view text) { output_->write_characters(text.data(), text.size()); }

    void Dump(const TJson& value, unsigned indent) {
        // The arguments ask for line breaks, leave non-ASCII characters as UTF-8 and indent by
        // steps of 2. indent is the column the value itself starts from: with 2, its members stand
        // at column 4 and its closing bracket at column 2.
        serializer_.dump(value, true, false, 2, indent);
    }

    template <class T, class F> void List(const std::vector<T>& items, F element) {
        // The serializer writes an empty array as "[]" on one line, so this does the same.
        if (items.empty()) {
            Put("[]");
            return;
        }
        Put("[\n");
        for (std::size_t i = 0; i < items.size(); ++i) {
            Put("    ");
            // Each row is made, written and freed before the next, so only one is held at a time.
            // The indent of 4 matches the spaces just put, which makes the row's closing brace
            // line up with its opening one.
            Dump(element(items[i]), 4);
            Put(i + 1 < items.size() ? ",\n" : "\n");
        }
        Put("  ]");
    }

    // Declared before serializer_, which is constructed from it: members are initialized in the
    // order of their declaration.
    std::shared_ptr<TPieceOutput> output_;
    nlohmann::detail::serializer<TJson> serializer_;
};

} // namespace

void WriteReportJson(const TReport& report, const std::function<void(std::string_view)>& write) {
    // The temporary lives until the end of this statement, so the reference it keeps to write
    // stays valid throughout.
    TReportJsonStream(write).Write(report);
}

std::string ReportJsonText(const TReport& report) {
    std::string text;
    // Built from the same pieces as the streamed text, so the two cannot differ.
    WriteReportJson(report, [&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace varnik::report

namespace varnik::report {

// Gives other files the same object as the report's "null" member, so its keys are defined in one
// place.
nlohmann::ordered_json KappaNullJson(const std::optional<TKappaNull>& null) {
    return NullJson(null);
}

} // namespace varnik::report
