// The whole job on large generated pairs: split the texts into lines, open and check both
// files, apply preset 0, capture the abbreviations and run the alignment to the kappa line,
// with the Notes lines counted but not printed. The time should grow with the data and
// nothing else: 2,000,000 events should cost about twice what 1,000,000 do (at most 2.05
// times), and 1,000,000 events at most 0.15 s of processor time.

#include "bench/FilePairGenerator.h"
#include "bench/RatioReporter.h"
#include "bench/WholeJob.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

using varnik::bench::TGeneratedPair;

// Generated once per size and kept: generating is slower than the job itself.
const TGeneratedPair& PairOf(long events) {
    static std::map<long, TGeneratedPair> pairs;
    auto found = pairs.find(events);
    if (found == pairs.end()) {
        varnik::bench::TPairShape shape;
        shape.Events = events;
        found = pairs.emplace(events, varnik::bench::GenerateFilePair(shape)).first;
    }
    return found->second;
}

void WholeJob(benchmark::State& run, long events) {
    const TGeneratedPair& pair = PairOf(events);
    varnik::bench::TJobOutcome outcome;
    for (auto _ : run) {
        // The copies stand in for reading the files; splitting them into lines is timed.
        outcome = varnik::bench::RunWholeJob(varnik::TLineList::FromText(pair.First),
                                             varnik::TLineList::FromText(pair.Second));
        if (!outcome.Accepted) {
            run.SkipWithError("the generated pair was refused");
            break;
        }
    }
    const double bytes = static_cast<double>(pair.First.size() + pair.Second.size());
    run.counters["events"] =
        benchmark::Counter(static_cast<double>(pair.FirstEvents + pair.SecondEvents) *
                               static_cast<double>(run.iterations()),
                           benchmark::Counter::kIsRate);
    run.counters["file_MB"] = bytes / (1024.0 * 1024.0);
    run.counters["notes_lines"] = static_cast<double>(outcome.NotesLines);
}

} // namespace

int main(int argc, char** argv) {
    using varnik::bench::TRatioTarget;
    benchmark::RegisterBenchmark("job/1M_events", WholeJob, 1'000'000L)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("job/2M_events", WholeJob, 2'000'000L)
        ->Unit(benchmark::kMillisecond);
    return varnik::bench::RunWithRatios(
        argc, argv, 3,
        {{"1M events / 0.15 s budget", "job/1M_events", "", TRatioTarget::AtMost, 0.15},
         {"2M events / 1M events", "job/2M_events", "job/1M_events", TRatioTarget::AtMost, 2.05}});
}
