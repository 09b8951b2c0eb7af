// AlignSegment, with its range-checked state, against the plain D/L/P recurrence over plain
// arrays that the tests take as reference, on the same random 100 x 100 pairs. The Notes
// output is off (no matrices, no display), so what is timed is the recurrence, the
// traceback and the two result lines.

#include "RatioReporter.h"

#include "Alignment.h"
#include "AnalysisState.h"
#include "NotesSink.h"
#include "Weights.h"
#include "support/ReferenceAlignment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using varnik::MaxEvents;

constexpr int CodeCount = 10;
constexpr int PairCount = 64;

struct TSegmentPair {
    // [0] unused, events at 1..MaxEvents, as the state keeps them.
    std::vector<std::int32_t> First;
    std::vector<std::int32_t> Second;
};

std::vector<TSegmentPair> MakePairs() {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> code(1, CodeCount);
    std::vector<TSegmentPair> pairs(PairCount);
    for (TSegmentPair& pair : pairs) {
        pair.First.assign(MaxEvents + 1, 0);
        pair.Second.assign(MaxEvents + 1, 0);
        for (int i = 1; i <= MaxEvents; ++i) {
            pair.First[static_cast<std::size_t>(i)] = code(random);
            pair.Second[static_cast<std::size_t>(i)] = code(random);
        }
    }
    return pairs;
}

const std::vector<TSegmentPair>& Pairs() {
    static const std::vector<TSegmentPair> pairs = MakePairs();
    return pairs;
}

void CountCells(benchmark::State& run) {
    const double cells = static_cast<double>(run.iterations()) * PairCount * MaxEvents * MaxEvents;
    run.counters["cells"] = benchmark::Counter(cells, benchmark::Counter::kIsRate);
}

void AlignWithState(benchmark::State& run, int tieRule) {
    varnik::TAnalysisState state;
    varnik::ApplyWeightPreset(state.DistanceWeights, CodeCount, 0);
    varnik::TAnalysisOptions options;
    options.TieRule = tieRule;
    varnik::TNotesCounter notes;
    state.SequenceLength[1] = MaxEvents;
    state.SequenceLength[2] = MaxEvents;
    for (auto _ : run) {
        for (const TSegmentPair& pair : Pairs()) {
            std::copy(pair.First.begin(), pair.First.end(), state.Sequences[1].data());
            std::copy(pair.Second.begin(), pair.Second.end(), state.Sequences[2].data());
            const varnik::TSegmentAlignment alignment =
                varnik::AlignSegment(state, state.DistanceWeights, options.TieRule);
            varnik::AddTallies(state.AgreementCounts, alignment);
            varnik::PrintSegmentNotes(state, alignment, options, notes);
        }
        benchmark::DoNotOptimize(notes.ByteCount);
    }
    CountCells(run);
}

void AlignPlain(benchmark::State& run, int tieRule) {
    varnik::TWeightMatrix preset{};
    varnik::ApplyWeightPreset(preset, CodeCount, 0);
    std::int32_t weights[26][26];
    for (int a = 0; a < 26; ++a) {
        for (int b = 0; b < 26; ++b)
            weights[a][b] = preset[a][b];
    }
    varnik::reference::TPlainResult result;
    for (auto _ : run) {
        for (const TSegmentPair& pair : Pairs()) {
            varnik::reference::PlainAlign(pair.First.data(), MaxEvents, pair.Second.data(),
                                          MaxEvents, weights, tieRule, result);
            benchmark::DoNotOptimize(result.Columns);
        }
    }
    CountCells(run);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<varnik::bench::TRatioTarget> targets;
    for (int tieRule = 0; tieRule < 4; ++tieRule) {
        const std::string rule = "/tie_rule:" + std::to_string(tieRule);
        const std::string label =
            "AlignSegment / plain, cells/s, tie rule " + std::to_string(tieRule);
        const std::string state = "align/AlignSegment" + rule;
        const std::string plain = "align/plain_loop" + rule;
        benchmark::RegisterBenchmark(state.c_str(), AlignWithState, tieRule);
        benchmark::RegisterBenchmark(plain.c_str(), AlignPlain, tieRule);
        // Cells per second of AlignSegment over those of the plain loop.
        targets.push_back({label, plain, state, varnik::bench::TRatioTarget::AtLeast, 1.0});
    }
    return varnik::bench::RunWithRatios(argc, argv, 5, std::move(targets));
}
