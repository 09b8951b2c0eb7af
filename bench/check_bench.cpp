// The problem check against the whole job: a file of 1,000,000 undefined codes keeps only the
// first 1,000 problems and counts the rest, so checking it should take about what a normal run
// on a pair of 1,000,000 events takes; checking that valid pair should too.

#include "bench/FilePairGenerator.h"
#include "bench/RatioReporter.h"
#include "bench/WholeJob.h"
#include "core/check/ProblemCheck.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using varnik::bench::TGeneratedPair;

const TGeneratedPair& MillionEventPair() {
    static const TGeneratedPair pair = [] {
        varnik::bench::TPairShape shape;
        shape.Events = 1'000'000;
        return varnik::bench::GenerateFilePair(shape);
    }();
    return pair;
}

// 1,000,000 words that are no declared code, ten to a segment, a session per 100 lines.
const std::string& MillionUndefinedCodes() {
    static const std::string text = [] {
        std::string data = "Event (Approach Groom Play Rest) ;\n";
        for (int line = 1; line <= 100'000; ++line)
            data += line % 100 == 0 ? "Grom Plya Rset Grom Plya Rset Grom Plya Rset Grom/\n"
                                    : "Grom Plya Rset Grom Plya Rset Grom Plya Rset Grom;\n";
        return data;
    }();
    return text;
}

void CheckUndefined(benchmark::State& run) {
    const std::string& text = MillionUndefinedCodes();
    std::int64_t errors = 0;
    for (auto _ : run) {
        const varnik::TProblemReport report =
            varnik::CheckEventFiles({{"a.qvf", varnik::TLineList::FromText(text)}});
        errors = report.Errors;
    }
    run.counters["errors"] = static_cast<double>(errors);
}

void CheckValidPair(benchmark::State& run) {
    const TGeneratedPair& pair = MillionEventPair();
    for (auto _ : run) {
        const varnik::TProblemReport report =
            varnik::CheckEventFiles({{"a.qvf", varnik::TLineList::FromText(pair.First)},
                                     {"b.qvf", varnik::TLineList::FromText(pair.Second)}});
        if (report.Errors != 0) {
            run.SkipWithError("the generated pair has errors");
            break;
        }
    }
}

void WholeJob(benchmark::State& run) {
    const TGeneratedPair& pair = MillionEventPair();
    for (auto _ : run) {
        const varnik::bench::TJobOutcome outcome = varnik::bench::RunWholeJob(
            varnik::TLineList::FromText(pair.First), varnik::TLineList::FromText(pair.Second));
        if (!outcome.Accepted) {
            run.SkipWithError("the generated pair was refused");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    using varnik::bench::TRatioTarget;
    benchmark::RegisterBenchmark("check/1M_undefined_codes", CheckUndefined)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check/1M_events_pair", CheckValidPair)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("job/1M_events", WholeJob)->Unit(benchmark::kMillisecond);
    return varnik::bench::RunWithRatios(
        argc, argv, 3,
        {{"check of 1M undefined codes / run of 1M events", "check/1M_undefined_codes",
          "job/1M_events", TRatioTarget::AtMost, 1.5},
         {"check of the 1M-event pair / run of it", "check/1M_events_pair", "job/1M_events",
          TRatioTarget::AtMost, 1.5}});
}
