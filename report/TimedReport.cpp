/*
 * Maps a timed run into the one report value that the writers share. TimedReportOf gathers the
 * study, the run and its results into a TTimedReport, and ReportOf turns that into a TReport by
 * way of an agreement run, adding the timed parts and the fallible benchmark. The study, the run
 * and its alignments are passed on as pointers, not copied, while the scan, intervals and null are
 * copied.
 */
#include "report/TimedReport.h"

#include "core/agreement/AgreementSummary.h"
#include "core/run/AgreementRunOf.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace varnik::report {

TFileFacts SourceFacts(const std::string& path) {
    TFileFacts facts = FileFactsOf(path);
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    // On failure file_size returns the largest value of its type, which would otherwise be
    // reported as an enormous size.
    facts.Bytes = error ? 0 : bytes;
    return facts;
}

namespace {

TAgreementSummary SessionSummary(const TTimedRunResult& run, const TTimedSessionResult& s) {
    // Entry 0 of both lists is left out of the summary, so each list must hold at least one entry.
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
    parts.ScanIntervals = report.ScanIntervals;
    parts.TimeUnit = report.TimeUnit;
    parts.TimeUnit.Sessions.clear(); // the interval's units, not the report's
    parts.Study = report.Study;
    parts.Alignments = &run.Alignments;
    return parts;
}

// The time a session's events cover, first onset to last onset or offset, both observers.
TTicks SessionSpan(const TTimedSession& session) {
    double first = 0.0, last = 0.0;
    bool any = false;
    for (const std::vector<TTimedEvent>& events : session.Events) {
        for (const TTimedEvent& event : events) {
            // An offset before its onset counts as the onset, so an event never ends before it
            // starts. Events at 2.0 to 4.0 and 5.0 to 9.5 seconds span 7.5 seconds.
            const double end = event.Offset ? std::max(*event.Offset, event.Onset) : event.Onset;
            // The first event replaces the initial zero; a plain minimum would make a session that
            // starts at 30 seconds appear to start at 0.
            first = any ? std::min(first, event.Onset) : event.Onset;
            last = any ? std::max(last, end) : end;
            any = true;
        }
    }
    return any ? SecondsToTicks(last) - SecondsToTicks(first) : 0;
}

// The benchmark's units spread over their sessions' spans, paired within the tolerance.
TFallibleStudy TimedFallibleStudy(const TTimedReport& timed, const TAgreementRun& agreement) {
    TFallibleStudy study = FallibleStudyOf(agreement);
    study.Tolerance = ToleranceTicks(timed.Run->Tolerance);
    // Without the events there are no spans to measure, and the units stay as FallibleStudyOf made
    // them.
    if (timed.Study == nullptr)
        return study;
    std::unordered_map<std::string, TTicks> spans;
    for (const TTimedSession& session : timed.Study->Sessions)
        spans.emplace(session.Name, SessionSpan(session));
    for (std::size_t s = 0; s < study.Units.size(); ++s) {
        // Units of the study and of the agreement run are matched by position, and the unit's
        // first label is then looked up as a session name. A unit whose label names no session
        // keeps the span it had.
        const auto found = spans.find(agreement.Units[s].Label1);
        if (found != spans.end())
            study.Units[s].Span = found->second;
    }
    return study;
}

} // namespace

TReport ReportOf(const TTimedReport& timed) {
    const TTimedRunResult& run = *timed.Run;
    // Run is dereferenced without a test and must be set, whereas Study may be null.
    const TAgreementRun agreement = AgreementRunOf(run, timed.Options);
    TReport report = ReportOfRun(agreement);
    for (const std::string& source : timed.Sources)
        report.Files.push_back(SourceFacts(source));
    report.Interval = timed.Interval;
    report.Unit = TBootstrapUnit::Session;
    report.StandardError = JackknifeKappa(UnitsBySession(agreement), agreement.CodeCount);
    report.Null = timed.Null;
    report.Timed = TimedPartsOf(timed);
    AddFallibleBenchmark(TimedFallibleStudy(timed, agreement), report);
    return report;
}

TTimedReport TimedReportOf(const TTimedStudy& study, const TTimedStudyReport& result,
                           const TTimedRunOptions& run, std::vector<std::string> sources) {
    TTimedReport report;
    // These two pointers are what tie the result to its arguments; the remaining fields are copies
    // or moved in.
    report.Study = &study;
    report.Run = &result.Run;
    report.Options = run;
    report.Sources = std::move(sources);
    report.Scan = result.Scan;
    report.ScanIntervals = result.ScanIntervals;
    report.TimeUnit = result.TimeUnit;
    report.Interval = result.Interval;
    report.Null = result.Null;
    return report;
}

} // namespace varnik::report
