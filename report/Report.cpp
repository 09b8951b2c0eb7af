#include "report/Report.h"

namespace varnik::report {

namespace {

std::vector<TSegmentFigures> SegmentFiguresOf(const TRunResult& run) {
    std::vector<TSegmentFigures> segments;
    segments.reserve(run.Segments.size());
    for (const TSegmentResult& segment : run.Segments) {
        segments.push_back({segment.Session, run.Labels[segment.Label1], run.Labels[segment.Label2],
                            segment.Segment, segment.Length1, segment.Length2, segment.Lcs,
                            segment.Gld, SegmentAgreements(run, segment)});
    }
    return segments;
}

} // namespace

TReport ReportOf(const TPairReport& pair) {
    TReport report;
    report.Files.assign(pair.Files.begin(), pair.Files.end());
    report.Codes = pair.Codes;
    report.Abbreviations = pair.Abbreviations;
    report.Weights = pair.Weights;
    report.Preset = pair.Preset;
    report.TieRule = pair.TieRule;
    report.Width = pair.Width;
    report.Summary = pair.Summary;
    report.Interval = pair.Interval;
    report.Unit = pair.Unit;
    report.Null = pair.Null;
    if (report.Null)
        report.Null->Margins.clear(); // the pooled null's, not the report's
    report.Counts = MatrixRows(RunAgreementCounts(pair.Run), pair.Run.CodeCount);
    report.Segments = SegmentFiguresOf(pair.Run);
    report.Alignments = &pair.Run;
    return report;
}

} // namespace varnik::report
