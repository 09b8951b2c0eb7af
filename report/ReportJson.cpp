/*
 * Turns a finished pair into one JSON object and, in ReportJsonText, into indented text ending in
 * a newline. Small builders each return one part and ReportJson joins them. The object keeps its
 * keys in the order they are added, so the order of statements is the order in the output.
 * Undefined figures become null, which keeps their keys present.
 */
#include "report/ReportJson.h"

#include "core/state/AnalysisOptions.h"
#include "report/JsonParts.h"
#include "report/ReportText.h"

namespace varnik::report {
namespace {

using TJson = nlohmann::ordered_json;

// Name and path pass through ValidUtf8 because dump, with its default settings, throws on text
// that is not valid UTF-8.
TJson FileJson(const TFileFacts& file) {
    return {{"name", ValidUtf8(file.Name)}, {"path", ValidUtf8(file.Path)},
            {"bytes", file.Bytes},          {"events", file.Events},
            {"sessions", file.Sessions},    {"segments", file.Segments}};
}

TJson ParametersJson(const TPairReport& pair) {
    return {{"weights", pair.Weights},
            {"preset", NumberOf(pair.Preset)},
            {"tie_rule", NumberOf(pair.TieRule)},
            {"tie_rule_text", std::string(CaptionOf(pair.TieRule))},
            {"width", pair.Width}};
}

TJson NullJson(const TPairReport& pair) {
    if (!pair.Null)
        return nullptr;
    const TKappaNull& null = *pair.Null;
    // Mean and Percentile95 are plain numbers, so Defined decides whether they are written. The
    // count at_or_above is tested separately: passing it through this function would make it a
    // double and print 12 as 12.0.
    const auto defined = [&null](double value) {
        return null.Defined ? TJson(value) : TJson(nullptr);
    };
    // The seed appears as a number and as text, since a reader that stores numbers as doubles
    // cannot hold every integer above 2^53: 9007199254740993 would become 9007199254740992.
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

TJson SegmentsJson(const TRunResult& run) {
    TJson segments = TJson::array();
    for (const TSegmentResult& segment : run.Segments) {
        segments.push_back({{"session", segment.Session},
                            {"label", ValidUtf8(run.Labels[segment.Label1])},
                            {"label2", ValidUtf8(run.Labels[segment.Label2])},
                            {"segment", segment.Segment},
                            {"events1", segment.Length1},
                            {"events2", segment.Length2},
                            {"lcs", segment.Lcs},
                            {"gld", segment.Gld},
                            {"agreements", SegmentAgreements(run, segment)}});
    }
    return segments;
}

// Row 0 and column 0 are the nil code, in step with the first entry of codes and abbreviations, so
// k codes give k + 1 rows of k + 1 counts.
TJson MatrixJson(const TPairReport& pair) {
    const TCountMatrix counts = RunAgreementCounts(pair.Run);
    const int k = pair.Run.CodeCount;
    TJson rows = TJson::array();
    for (int a = 0; a <= k; ++a) {
        TJson row = TJson::array();
        for (int b = 0; b <= k; ++b)
            row.push_back(counts[a][b]);
        rows.push_back(std::move(row));
    }
    return {{"codes", Texts(pair.Codes)},
            {"abbreviations", Texts(pair.Abbreviations)},
            {"counts", rows}};
}

} // namespace

nlohmann::ordered_json ReportJson(const TPairReport& pair) {
    const TAgreementSummary& summary = pair.Summary;
    TJson codes = TJson::array();
    for (const TCodeAgreement& code : summary.Codes)
        codes.push_back(CodeJson(code));
    // The two file objects in inner braces become a JSON array, whereas a pair starting with a
    // string becomes a key and its value.
    TJson json = {
        {"format_version", ReportFormatVersion},
        {"files", {FileJson(pair.Files[0]), FileJson(pair.Files[1])}},
        {"parameters", ParametersJson(pair)},
    };
    AddKappaFigures(json, summary);
    json["kappa_converged"] = OrNull(summary.ConvergedKappa);
    json["se_converged"] = summary.ConvergedSe;
    json["iterations_converged"] = summary.ConvergedIterations;
    json["cohen_kappa_paired"] = OrNull(summary.CohenKappaPaired);
    json["ci"] = IntervalJson(pair.Interval, pair.Unit);
    json["null"] = NullJson(pair);
    json["codes"] = codes;
    json["all"] = CodeJson(AllCodes(summary));
    json["segments"] = SegmentsJson(pair.Run);
    json["matrix"] = MatrixJson(pair);
    return json;
}

std::string ReportJsonText(const TPairReport& pair) {
    return ReportJson(pair).dump(2) + "\n";
}

} // namespace varnik::report
