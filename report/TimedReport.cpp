#include "report/TimedReport.h"

#include "core/agreement/AgreementSummary.h"

#include <filesystem>

namespace varnik::report {
namespace {

TFileFacts SourceFacts(const std::string& path) {
    TFileFacts facts = FileFactsOf(path);
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    facts.Bytes = error ? 0 : bytes;
    return facts;
}

TAgreementSummary SessionSummary(const TTimedRunResult& run, const TTimedSessionResult& s) {
    const std::vector<std::string> codes(run.Codes.begin() + 1, run.Codes.end());
    const std::vector<std::string> abbreviations(run.Abbreviations.begin() + 1,
                                                 run.Abbreviations.end());
    return SummariseAgreement(s.Counts, run.CodeCount, codes, abbreviations);
}

TTimedParts TimedPartsOf(const TTimedReport& report) {
    const TTimedRunResult& run = *report.Run;
    TTimedParts parts;
    parts.Tolerance = run.Tolerance;
    parts.Onsets = run.Onsets;
    for (const TTimedSessionResult& s : run.Sessions)
        parts.Sessions.push_back(
            {s.Name, s.Events1, s.Events2, s.Lcs, s.Gld, s.Onsets, SessionSummary(run, s)});
    parts.Scan = report.Scan;
    parts.Study = report.Study;
    parts.Alignments = &run.Alignments;
    return parts;
}

// A timed study's null as the report gives every null: its figures by the rule of a segment
// pair's null (SummariseNull), partners "session" or, where sessions share a recording,
// "recording", and the session pairs aligned for it.
TKappaNull ReportNullOf(const TPermutationNull& null, const std::optional<double>& observed,
                        const TTimedStudy& study) {
    TKappaNull figures;
    if (!null.Kappas.empty())
        SummariseNull(null.Kappas, observed, figures);
    else
        figures.Reason = null.Reason;
    figures.Replicates = null.Replicates;
    figures.Undefined = null.Undefined;
    figures.Seed = null.Seed;
    figures.Partners = SessionsShareRecordings(study) ? "recording" : "session";
    figures.Alignments =
        (null.Kappas.size() + static_cast<std::size_t>(null.Undefined)) * study.Sessions.size();
    return figures;
}

} // namespace

TReport ReportOf(const TTimedReport& timed) {
    const TTimedRunResult& run = *timed.Run;
    TReport report;
    for (const std::string& source : timed.Sources)
        report.Files.push_back(SourceFacts(source));
    report.Codes = run.Codes;
    report.Abbreviations = run.Abbreviations;
    report.Weights = MatrixRows(run.Weights, run.CodeCount);
    report.Preset = timed.Options.Preset;
    report.TieRule = timed.Options.Analysis.TieRule;
    report.Width = EffectiveOutputWidth(timed.Options.Analysis.OutputWidth);
    report.Summary = run.Summary;
    report.Interval = timed.Interval;
    report.Unit = TBootstrapUnit::Session;
    if (timed.Null)
        report.Null = ReportNullOf(*timed.Null, run.Summary.Kappa, *timed.Study);
    report.Counts = MatrixRows(run.Counts, run.CodeCount);
    report.Timed = TimedPartsOf(timed);
    return report;
}

} // namespace varnik::report
