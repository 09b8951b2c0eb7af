#pragma once
// The one value a report folder is written from, for a pair of event files and for a timed
// study alike: report.json, the CSV files and report.html read nothing else, so no figure can
// differ between them. ReportOf maps a pair's run into it (TimedReport.h maps a timed study's).

#include "core/agreement/AgreementRun.h"
#include "core/agreement/AgreementSummary.h"
#include "core/agreement/Bootstrap.h"
#include "core/agreement/FallibleObservers.h"
#include "core/agreement/Jackknife.h"
#include "core/agreement/KappaContext.h"
#include "core/agreement/KappaNull.h"
#include "core/agreement/RunResult.h"
#include "core/agreement/TimeUnitKappa.h"
#include "core/align/TimedAlignment.h"
#include "core/base/MatrixRows.h"
#include "core/run/PairReport.h"
#include "core/run/TimedFigures.h"
#include "core/run/TimedRun.h"
#include "core/state/AnalysisOptions.h"
#include "core/state/TimedEvents.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnik::report {

// One segment pair of a pair of event files.
struct TSegmentFigures {
    int Session = 0;
    std::string Label;  // file 1's session label
    std::string Label2; // file 2's
    int Segment = 0;
    int Events1 = 0;
    int Events2 = 0;
    int Lcs = 0;
    std::int32_t Gld = 0;
    std::int64_t Agreements = 0;
};

// One session of a timed study, aligned whole, with its own agreement.
struct TSessionFigures {
    std::string Name;
    std::int64_t Events1 = 0;
    std::int64_t Events2 = 0;
    std::int64_t Lcs = 0;
    std::int64_t Gld = 0;
    TOnsetFigures Onsets;
    TAgreementSummary Agreement;
};

// What only a timed study has.
struct TTimedParts {
    double Tolerance = 0.0; // seconds
    TOnsetFigures Onsets;   // over every session
    std::vector<TSessionFigures> Sessions;
    std::vector<TToleranceScanPoint> Scan; // empty: no scan
    // The interval at each scan point, from the same resampled sessions; empty: bootstrap off.
    std::vector<TKappaInterval> ScanIntervals;
    TTimeUnitKappa TimeUnit; // beside the event kappa
    // For the timelines only (no figure is read from them): the events aligned and every
    // session's kept columns; without them the page has no timelines.
    const TTimedStudy* Study = nullptr;
    const std::vector<TTimedAlignment>* Alignments = nullptr;
};

// The run's parameters (code table, weights, preset, tie rule, width) are its base.
struct TReport : TRunParameters {
    // A pair: file 1, then file 2, with their events, sessions and segments. A timed study:
    // its sources as given, name, path and size only (a source may hold both observers).
    std::vector<TFileFacts> Files;

    TAgreementSummary Summary;
    TKappaContext Context; // the kappa's maximum, the events paired and their agreement
    std::optional<TKappaInterval> Interval; // nothing when the bootstrap is off
    TBootstrapUnit Unit = TBootstrapUnit::Session;
    // The jackknife standard error of the kappa over the same units (Unit).
    TKappaStandardError StandardError;
    std::optional<TKappaNull> Null; // nothing when the null is off
    // The fallible-observer benchmark on the study's own frequencies and lengths, and the
    // accuracy the kappa and its interval's ends correspond to.
    TFallibleBenchmark Fallible;
    TObserverAccuracy Accuracy;
    // The agreement matrix [observer 1's code][observer 2's code], nil row and column first.
    std::vector<std::vector<std::int32_t>> Counts;

    std::vector<TSegmentFigures> Segments; // a pair's units
    // A pair's kept alignment columns, for the page only; null or not kept: none shown.
    const TRunResult* Alignments = nullptr;

    std::optional<TTimedParts> Timed; // a timed study's own parts

    bool IsTimed() const { return Timed.has_value(); }
};

// What every report takes alike from the run it reports: the code table, weights, preset,
// tie rule, width, summary and counts (the files, chance and units are the caller's).
TReport ReportOfRun(const TAgreementRun& run);

// The interval of scan point point; nothing when the bootstrap was off.
std::optional<TKappaInterval> ScanIntervalAt(const TTimedParts& timed, std::size_t point);

// The benchmark of study (seeded with the interval's seed, else the null's, else 1) and the
// accuracies of report's kappa and interval read on it, into report.
void AddFallibleBenchmark(const TFallibleStudy& study, TReport& report);

// The report of a pair whose run reached its kappa (HasReport). The value points into pair
// (its kept columns): pair must outlive it.
TReport ReportOf(const TPairReport& pair);

} // namespace varnik::report
