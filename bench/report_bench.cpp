// The agreement report on the generated 1,000,000-event pair: the bootstrap interval (2,000
// replicates over the run's kept segment tallies, no new alignment) must take under 1 s, the
// permutation null with its defaults (200 replicates asked, as many fully re-aligned as its
// budget of cells holds) under 1 s as well; the
// summary, the CSV and JSON files and the page are timed beside it, and the whole job with
// the run's results kept against the plain job.

#include "bench/FilePairGenerator.h"
#include "bench/RatioReporter.h"
#include "bench/WholeJob.h"
#include "core/agreement/AgreementSummary.h"
#include "core/agreement/Bootstrap.h"
#include "core/agreement/Jackknife.h"
#include "core/run/PermutationNull.h"
#include "core/run/Road.h"
#include "report/ReportCsv.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace varnik;

// Times what follows an analysis run: confidence intervals, the permutation null, the summary, and
// the text of the report files and page, plus the run itself with and without its results kept.
// One generated pair feeds everything, and one finished report, built from it on first use,
// supplies the kept results. These live in function-local statics, so the benchmarks can run in
// any order or be filtered, and whichever comes first pays for the setup before its timed loop.
// The null benchmark keeps an analysis state of its own, as it needs the opened pair and not only
// the results.
class TCountingNotes : public TNotesSink {
public:
    void AppendLine(std::string_view) override { ++Lines; }
    void MarkNotesChanged() override {}
    std::size_t Lines = 0;
};

// Default shape and seed, so all benchmarks here work on the same data. The pair is const, and
// each run makes its line lists from it afresh.
const bench::TGeneratedPair& GeneratedPair() {
    static const bench::TGeneratedPair pair = bench::GenerateFilePair(bench::TPairShape{});
    return pair;
}

// The pair run once with its results (and columns) kept, as --report-dir runs it.
const TPairReport& RunReport() {
    // The analysis state is local and gone when this returns, so whatever the benchmarks need
    // later must be copied into the report here.
    static const std::unique_ptr<TPairReport> report = [] {
        auto result = std::make_unique<TPairReport>();
        const bench::TGeneratedPair& pair = GeneratedPair();
        TAnalysisState state;
        OpenFilePair(state, TLineList::FromText(pair.First), TLineList::FromText(pair.Second));
        TCountingNotes notes;
        // Set before the run, because the run is what fills the results.
        result->Run.KeepColumns = true;
        RunAcceptedPair(state, TWeightPreset::InsertDelete2Substitute1, TAnalysisOptions{}, notes,
                        &result->Run);
        result->Ran = true;
        // Codes are numbered from 1 in the report; the "-" takes index 0 so that code i sits at
        // position i.
        result->Codes = {"-"};
        result->Abbreviations = {"-"};
        for (int i = 1; i <= state.CodeCount; ++i) {
            // The code table counts from 0 and the abbreviations from 1: for i = 1 this reads
            // CodeTable[0] and Abbreviations[1].
            result->Codes.push_back(state.CodeTable[static_cast<std::size_t>(i - 1)].Code);
            result->Abbreviations.push_back(state.Abbreviations[i]);
        }
        // A square table with a row and column for index 0 as well: 12 codes need 13 x 13 entries.
        result->Weights.assign(
            static_cast<std::size_t>(state.CodeCount) + 1,
            std::vector<std::int32_t>(static_cast<std::size_t>(state.CodeCount) + 1, 1));
        // The name lists start one past the "-" placeholder, so their first entry is code 1 and
        // their length equals CodeCount.
        result->Summary = SummariseAgreement(
            RunAgreementCounts(result->Run), state.CodeCount,
            std::vector<std::string>(result->Codes.begin() + 1, result->Codes.end()),
            std::vector<std::string>(result->Abbreviations.begin() + 1,
                                     result->Abbreviations.end()));
        return result;
    }();
    return *report;
}

void Bootstrap(benchmark::State& state, TBootstrapUnit unit) {
    const TRunResult& run = RunReport().Run;
    // The units are gathered once before the loop, so only the resampling is timed. The choice of
    // unit sets what is drawn together: whole sessions or single segments.
    const TBootstrapUnits units =
        unit == TBootstrapUnit::Session ? UnitsBySession(run) : UnitsBySegment(run);
    TKappaInterval interval;
    for (auto _ : state) {
        interval = BootstrapKappa(units, run.CodeCount, TBootstrapOptions{});
        benchmark::DoNotOptimize(interval.Low);
    }
    state.counters["units"] = static_cast<double>(units.Size());
    state.counters["low"] = interval.Low;
    state.counters["high"] = interval.High;
}

// The jackknife standard error over the same units: n fits of the code table.
void Jackknife(benchmark::State& state, TBootstrapUnit unit) {
    const TRunResult& run = RunReport().Run;
    const TBootstrapUnits units =
        unit == TBootstrapUnit::Session ? UnitsBySession(run) : UnitsBySegment(run);
    TKappaStandardError error;
    for (auto _ : state) {
        error = JackknifeKappa(units, run.CodeCount);
        benchmark::DoNotOptimize(error.Value);
    }
    state.counters["units"] = static_cast<double>(units.Size());
    state.counters["se"] = error.Value.value_or(-1.0);
}

// The permutation null with its default 200 replicates asked (as many as its budget holds):
// the pair is opened and run once, its kept segments aligned anew in every iteration.
void Null(benchmark::State& state) {
    static const std::unique_ptr<TAnalysisState> analysis = [] {
        auto opened = std::make_unique<TAnalysisState>();
        const bench::TGeneratedPair& pair = GeneratedPair();
        OpenFilePair(*opened, TLineList::FromText(pair.First), TLineList::FromText(pair.Second));
        TCountingNotes notes;
        RunAcceptedPair(*opened, TWeightPreset::InsertDelete2Substitute1, TAnalysisOptions{},
                        notes);
        return opened;
    }();
    const std::optional<double> kappa = RunReport().Summary.Kappa;
    TKappaNull null;
    for (auto _ : state) {
        null = PermutationNull(*analysis, TTieRule::SubstituteDeleteInsert, kappa, TNullOptions{});
        benchmark::DoNotOptimize(null.Mean);
    }
    state.counters["alignments"] = static_cast<double>(null.Alignments);
    state.counters["replicates"] = null.Replicates;
    state.counters["kappa0"] = null.Mean;
    state.counters["p95"] = null.Percentile95;
}

// Collecting the counts from the run is inside the loop, so it is timed along with the summary;
// the code names and abbreviations are left empty.
void Summary(benchmark::State& state) {
    const TRunResult& run = RunReport().Run;
    for (auto _ : state) {
        TAgreementSummary summary =
            SummariseAgreement(RunAgreementCounts(run), run.CodeCount, {}, {});
        benchmark::DoNotOptimize(summary.Kappa);
    }
}

void Files(benchmark::State& state) {
    const TPairReport& report = RunReport();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const report::TReport value = report::ReportOf(report); // the files' one value
        bytes = report::CodesCsv(value).size() + report::SegmentsCsv(value).size() +
                report::MatrixCsv(value).size() + report::ReportJsonText(value).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The one value every file of the folder is written from, made from the pair's run.
void Value(benchmark::State& state) {
    const TPairReport& report = RunReport();
    for (auto _ : state) {
        const report::TReport value = report::ReportOf(report);
        benchmark::DoNotOptimize(value.Segments.size());
    }
}

void Page(benchmark::State& state) {
    const TPairReport& report = RunReport();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = report::ReportHtml(report::ReportOf(report)).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The job as varnik-cli runs it, with and without the run's results kept.
void Job(benchmark::State& state, bool keep) {
    const bench::TGeneratedPair& pair = GeneratedPair();
    for (auto _ : state) {
        // A fresh state for each iteration, so no run starts from what the last one left.
        // Splitting the texts into lines and opening the pair are part of the timed job.
        TAnalysisState analysis;
        OpenFilePair(analysis, TLineList::FromText(pair.First), TLineList::FromText(pair.Second));
        TCountingNotes notes;
        TRunResult run;
        run.KeepColumns = keep;
        // The plain job passes no result object at all, so the comparison covers the full cost of
        // keeping results, columns included.
        RunAcceptedPair(analysis, TWeightPreset::InsertDelete2Substitute1, TAnalysisOptions{},
                        notes, keep ? &run : nullptr);
        benchmark::DoNotOptimize(run.Segments.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    using bench::TRatioTarget;
    benchmark::RegisterBenchmark("bootstrap/2000_segments", Bootstrap, TBootstrapUnit::Segment)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bootstrap/2000_sessions", Bootstrap, TBootstrapUnit::Session)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("jackknife/segments", Jackknife, TBootstrapUnit::Segment)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("jackknife/sessions", Jackknife, TBootstrapUnit::Session)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("null/200", Null)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("summary", Summary)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("files/json_csv", Files)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("files/value", Value)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("files/html", Page)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("job/plain", Job, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("job/results_kept", Job, true)->Unit(benchmark::kMillisecond);
    return bench::RunWithRatios(
        argc, argv, 3,
        {{"2000 replicates over segments / 1 s budget", "bootstrap/2000_segments", "",
          TRatioTarget::AtMost, 1.0},
         {"null within its cell budget / 1 s budget", "null/200", "", TRatioTarget::AtMost, 1.0},
         {"jackknife over segments / 2000 replicates over segments", "jackknife/segments",
          "bootstrap/2000_segments", TRatioTarget::AtMost, 1.0},
         {"job with results kept / plain job", "job/results_kept", "job/plain",
          TRatioTarget::AtMost, 1.1}});
}
