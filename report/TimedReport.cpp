#include "report/TimedReport.h"

#include "core/agreement/AgreementSummary.h"
#include "core/run/AgreementRunOf.h"

#include <filesystem>

namespace varnik::report {

TFileFacts SourceFacts(const std::string& path) {
    TFileFacts facts = FileFactsOf(path);
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    facts.Bytes = error ? 0 : bytes;
    return facts;
}

namespace {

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

} // namespace

TReport ReportOf(const TTimedReport& timed) {
    const TTimedRunResult& run = *timed.Run;
    const TAgreementRun agreement = AgreementRunOf(run, timed.Options);
    TReport report = ReportOfRun(agreement);
    for (const std::string& source : timed.Sources)
        report.Files.push_back(SourceFacts(source));
    report.Interval = timed.Interval;
    report.Unit = TBootstrapUnit::Session;
    report.StandardError = JackknifeKappa(UnitsBySession(agreement), agreement.CodeCount);
    report.Null = timed.Null;
    report.Timed = TimedPartsOf(timed);
    return report;
}

TTimedReport TimedReportOf(const TTimedStudy& study, const TTimedStudyReport& result,
                           const TTimedRunOptions& run, std::vector<std::string> sources) {
    TTimedReport report;
    report.Study = &study;
    report.Run = &result.Run;
    report.Options = run;
    report.Sources = std::move(sources);
    report.Scan = result.Scan;
    report.Interval = result.Interval;
    report.Null = result.Null;
    return report;
}

} // namespace varnik::report
