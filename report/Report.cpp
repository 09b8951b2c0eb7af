/*
 * Builds the report value from a finished run. ReportOfRun fills the part that pairs and timed
 * studies share; ReportOf adds what a pair has of its own. The interval and the null must be in
 * the report before AddFallibleBenchmark runs, since it takes its seed from one of them and reads
 * the interval's ends. A pair's alignment columns are not copied: the report points at them.
 */
#include "report/Report.h"

#include "core/run/AgreementRunOf.h"

namespace varnik::report {

namespace {

// Keeps the order of run.Units: the page finds a segment's agreements here by its index in the
// kept run, so both must list the segments alike.
std::vector<TSegmentFigures> SegmentFiguresOf(const TAgreementRun& run) {
    std::vector<TSegmentFigures> segments;
    segments.reserve(run.Units.size());
    for (const TAgreementUnit& unit : run.Units) {
        segments.push_back({unit.Session, unit.Label1, unit.Label2, unit.Segment,
                            static_cast<int>(unit.Events1), static_cast<int>(unit.Events2),
                            static_cast<int>(unit.Lcs), static_cast<std::int32_t>(unit.Gld),
                            UnitAgreements(run, unit)});
    }
    return segments;
}

std::uint64_t StudySeed(const TReport& report) {
    if (report.Interval)
        return report.Interval->Seed;
    return report.Null ? report.Null->Seed : 1;
}

} // namespace

std::optional<TKappaInterval> ScanIntervalAt(const TTimedParts& timed, std::size_t point) {
    // Covers an empty list as well as a point past its end.
    if (point >= timed.ScanIntervals.size())
        return std::nullopt;
    return timed.ScanIntervals[point];
}

void AddFallibleBenchmark(const TFallibleStudy& study, TReport& report) {
    TFallibleOptions options;
    options.Seed = StudySeed(report);
    report.Fallible = FallibleBenchmark(study, options);
    // An interval can be present yet undefined; its ends are then passed as nothing, so Low and
    // High are not taken for figures.
    const bool interval = report.Interval && report.Interval->Defined;
    report.Accuracy =
        ObserverAccuracyOf(report.Fallible, report.Summary.Kappa,
                           interval ? std::optional<double>(report.Interval->Low) : std::nullopt,
                           interval ? std::optional<double>(report.Interval->High) : std::nullopt);
}

TReport ReportOfRun(const TAgreementRun& run) {
    TReport report;
    // Assigns the base part alone; the report's own members are set below or keep their defaults.
    static_cast<TRunParameters&>(report) = run;
    report.Summary = run.Summary;
    report.Context = KappaContextOf(run);
    report.Counts = run.Counts;
    return report;
}

TReport ReportOf(const TPairReport& pair) {
    const TAgreementRun run = AgreementRunOf(pair);
    TReport report = ReportOfRun(run);
    report.Files.assign(pair.Files.begin(), pair.Files.end());
    report.Interval = pair.Interval;
    report.Unit = pair.Unit;
    report.StandardError = JackknifeKappa(
        pair.Unit == TBootstrapUnit::Session ? UnitsBySession(run) : UnitsBySegment(run),
        run.CodeCount);
    report.Null = pair.Null;
    if (report.Null)
        report.Null->Margins.clear(); // the pooled null's, not the report's
    report.Segments = SegmentFiguresOf(run);
    AddFallibleBenchmark(FallibleStudyOf(run), report);
    report.Alignments = &pair.Run;
    return report;
}

} // namespace varnik::report
