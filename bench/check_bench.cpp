// The problem check against the whole job: a file of 1,000,000 undefined codes keeps only the
// first 1,000 problems and counts the rest, so checking it should take about what a normal run
// on a pair of 1,000,000 events takes; checking that valid pair should too. And a file written
// on one line of 20 MB: with 1,000 problems spread over it, the check takes about what it
// takes on the same line without any, since each line is counted through once.

#include "bench/FilePairGenerator.h"
#include "bench/RatioReporter.h"
#include "bench/WholeJob.h"
#include "core/check/ProblemCheck.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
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

// One line of 20 MB: the declaration, then segments of 50 events; with problems, 1,000 of the
// events evenly spread are no declared code.
std::string OneLongLine(bool withProblems) {
    constexpr std::size_t Events = 10'000'000; // two bytes each
    constexpr std::size_t Problems = 1'000;
    std::string line = "Event A B C;";
    line.reserve(Events * 2 + 16);
    for (std::size_t i = 0; i < Events; ++i) {
        line += ' ';
        line +=
            withProblems && i % (Events / Problems) == Events / Problems / 2 ? 'X' : "AB"[i % 2];
        if (i + 1 == Events)
            line += '/';
        else if (i % 50 == 49)
            line += ';';
    }
    line += '\n';
    return line;
}

void CheckLongLine(benchmark::State& run, bool withProblems) {
    static const std::string valid = OneLongLine(false);
    static const std::string faulty = OneLongLine(true);
    const std::string& text = withProblems ? faulty : valid;
    const std::int64_t expected = withProblems ? 1'000 : 0;
    for (auto _ : run) {
        const varnik::TProblemReport report =
            varnik::CheckEventFiles({{"a.qvf", varnik::TLineList::FromText(text)}});
        if (report.Errors != expected) {
            run.SkipWithError("the line does not have the problems it was made with");
            break;
        }
    }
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
    benchmark::RegisterBenchmark("check/20MB_line_valid", CheckLongLine, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check/20MB_line_1000_problems", CheckLongLine, true)
        ->Unit(benchmark::kMillisecond);
    return varnik::bench::RunWithRatios(
        argc, argv, 3,
        {{"check of 1M undefined codes / run of 1M events", "check/1M_undefined_codes",
          "job/1M_events", TRatioTarget::AtMost, 1.5},
         {"check of the 1M-event pair / run of it", "check/1M_events_pair", "job/1M_events",
          TRatioTarget::AtMost, 1.5},
         {"check of a 20 MB line with 1,000 problems / without", "check/20MB_line_1000_problems",
          "check/20MB_line_valid", TRatioTarget::AtMost, 2.0}});
}
