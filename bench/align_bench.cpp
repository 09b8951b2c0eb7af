// AlignSegment, with its range-checked state, against the plain D/L/P recurrence over plain
// arrays that the tests take as reference: on random 100 x 100 pairs and on pairs shaped
// like a job's (file 1's segment 1..100 events, file 2's a few events more or fewer), on
// every fill path this processor runs. The Notes output is off (no matrices, no display),
// so what is timed is the fill, the traceback and the two result lines. "scalar_with_L" is
// the scalar recurrence that also fills L, as the matrix display needs it.

#include "bench/RatioReporter.h"

#include "core/align/AlignFill.h"
#include "core/align/Alignment.h"
#include "core/align/Weights.h"
#include "core/base/NotesSink.h"
#include "core/state/AnalysisState.h"
#include "tests/support/ReferenceAlignment.h"

#include <benchmark/benchmark.h>

#ifdef VARNIK_HAVE_PARASAIL
#include <parasail.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using varnik::MaxEvents;
using varnik::TFillPath;

constexpr int CodeCount = 10;
constexpr int PairCount = 256;

struct TSegmentPair {
    // [0] unused, events at 1..length, as the state keeps them.
    std::vector<std::int32_t> First;
    std::vector<std::int32_t> Second;
    int Length1 = 0;
    int Length2 = 0;
};

enum class TShape { Square, Job };

std::vector<TSegmentPair> MakePairs(TShape shape) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> code(1, CodeCount);
    std::uniform_int_distribution<int> length(1, MaxEvents);
    std::uniform_int_distribution<int> difference(-3, 3);
    std::vector<TSegmentPair> pairs(PairCount);
    for (TSegmentPair& pair : pairs) {
        pair.Length1 = shape == TShape::Square ? MaxEvents : length(random);
        pair.Length2 = shape == TShape::Square
                           ? MaxEvents
                           : std::clamp(pair.Length1 + difference(random), 1, MaxEvents);
        pair.First.assign(MaxEvents + 1, 0);
        pair.Second.assign(MaxEvents + 1, 0);
        for (int i = 1; i <= pair.Length1; ++i)
            pair.First[static_cast<std::size_t>(i)] = code(random);
        for (int j = 1; j <= pair.Length2; ++j)
            pair.Second[static_cast<std::size_t>(j)] = code(random);
    }
    return pairs;
}

const std::vector<TSegmentPair>& Pairs(TShape shape) {
    static const std::vector<TSegmentPair> square = MakePairs(TShape::Square);
    static const std::vector<TSegmentPair> job = MakePairs(TShape::Job);
    return shape == TShape::Square ? square : job;
}

void CountCells(benchmark::State& run, TShape shape) {
    double cellsPerRound = 0;
    for (const TSegmentPair& pair : Pairs(shape))
        cellsPerRound += static_cast<double>(pair.Length1) * pair.Length2;
    run.counters["cells"] = benchmark::Counter(
        cellsPerRound * static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
}

// The fill as the run does it: one plan for the run, then every pair.
void AlignWithState(benchmark::State& run, TShape shape, TFillPath path, bool fillL, int tieRule) {
    varnik::ForceFillPath(path);
    varnik::TAnalysisState state;
    varnik::ApplyWeightPreset(state.DistanceWeights, CodeCount,
                              varnik::TWeightPreset::InsertDelete2Substitute1);
    const varnik::TFillPlan plan = varnik::PlanFill(state.DistanceWeights, fillL);
    varnik::ForceFillPath(std::nullopt);
    if (plan.Path != path) {
        run.SkipWithError("the plan did not take the path");
        return;
    }
    varnik::TAnalysisOptions options;
    options.TieRule = *varnik::TieRuleFromNumber(tieRule);
    varnik::TNotesCounter notes;
    for (auto _ : run) {
        for (const TSegmentPair& pair : Pairs(shape)) {
            std::copy(pair.First.begin(), pair.First.end(), state.Sequences[1].data());
            std::copy(pair.Second.begin(), pair.Second.end(), state.Sequences[2].data());
            state.SequenceLength[1] = pair.Length1;
            state.SequenceLength[2] = pair.Length2;
            const varnik::TSegmentAlignment alignment =
                varnik::AlignSegment(state, state.DistanceWeights, options.TieRule, plan);
            varnik::AddTallies(state.AgreementCounts, alignment);
            varnik::PrintSegmentNotes(state, alignment, options, notes);
        }
        benchmark::DoNotOptimize(notes.ByteCount);
    }
    CountCells(run, shape);
}

void AlignPlain(benchmark::State& run, TShape shape, int tieRule) {
    varnik::TWeightMatrix preset{};
    varnik::ApplyWeightPreset(preset, CodeCount, varnik::TWeightPreset::InsertDelete2Substitute1);
    std::int32_t weights[26][26];
    for (int a = 0; a < 26; ++a) {
        for (int b = 0; b < 26; ++b)
            weights[a][b] = preset[a][b];
    }
    varnik::reference::TPlainResult result;
    for (auto _ : run) {
        for (const TSegmentPair& pair : Pairs(shape)) {
            varnik::reference::PlainAlign(pair.First.data(), pair.Length1, pair.Second.data(),
                                          pair.Length2, weights, tieRule, result);
            benchmark::DoNotOptimize(result.Columns);
        }
    }
    CountCells(run, shape);
}

#ifdef VARNIK_HAVE_PARASAIL
// The comparison with parasail, a library of vector alignment kernels, on the same pairs:
// its global alignment with a traceback table, scores maximised where Varnik minimises
// distances, so weights are negated (match 0, substitution -1, a gap -2 per event, as
// preset 0) and its score is minus Varnik's GLD. The CIGAR string stands for Varnik's
// columns: both give the alignment, not only its score.
using TParasailAlign = parasail_result_t* (*)(const char*, int, const char*, int, int, int,
                                              const parasail_matrix_t*);

struct TParasailKind {
    const char* Name;
    TParasailAlign Align;
};

// Code c as the letter 'A' + c - 1, the alphabet parasail's matrix is made for.
std::string Letters(const std::vector<std::int32_t>& codes, int length) {
    std::string letters;
    for (int i = 1; i <= length; ++i)
        letters += static_cast<char>('A' + codes[static_cast<std::size_t>(i)] - 1);
    return letters;
}

constexpr const char* ParasailAlphabet = "ABCDEFGHIJ"; // CodeCount letters

void AlignParasail(benchmark::State& run, TShape shape, TParasailAlign align) {
    std::vector<std::pair<std::string, std::string>> letters;
    for (const TSegmentPair& pair : Pairs(shape))
        letters.emplace_back(Letters(pair.First, pair.Length1), Letters(pair.Second, pair.Length2));
    parasail_matrix_t* matrix = parasail_matrix_create(ParasailAlphabet, 0, -1);
    for (auto _ : run) {
        for (const auto& [first, second] : letters) {
            parasail_result_t* result =
                align(first.data(), static_cast<int>(first.size()), second.data(),
                      static_cast<int>(second.size()), 2, 2, matrix);
            parasail_cigar_t* cigar =
                parasail_result_get_cigar(result, first.data(), static_cast<int>(first.size()),
                                          second.data(), static_cast<int>(second.size()), matrix);
            benchmark::DoNotOptimize(cigar->len);
            parasail_cigar_free(cigar);
            parasail_result_free(result);
        }
    }
    parasail_matrix_free(matrix);
    CountCells(run, shape);
}

// Pairs on which parasail's score is not minus Varnik's GLD: 0, or the comparison is unfair.
int ScoreDisagreements(TShape shape, TParasailAlign align) {
    varnik::TAnalysisState state;
    varnik::ApplyWeightPreset(state.DistanceWeights, CodeCount,
                              varnik::TWeightPreset::InsertDelete2Substitute1);
    parasail_matrix_t* matrix = parasail_matrix_create(ParasailAlphabet, 0, -1);
    int disagreements = 0;
    for (const TSegmentPair& pair : Pairs(shape)) {
        std::copy(pair.First.begin(), pair.First.end(), state.Sequences[1].data());
        std::copy(pair.Second.begin(), pair.Second.end(), state.Sequences[2].data());
        state.SequenceLength[1] = pair.Length1;
        state.SequenceLength[2] = pair.Length2;
        const std::int32_t gld = varnik::AlignSegment(state, state.DistanceWeights,
                                                      varnik::TTieRule::SubstituteDeleteInsert)
                                     .Gld;
        const std::string first = Letters(pair.First, pair.Length1);
        const std::string second = Letters(pair.Second, pair.Length2);
        parasail_result_t* result =
            align(first.data(), pair.Length1, second.data(), pair.Length2, 2, 2, matrix);
        disagreements += parasail_result_get_score(result) != -gld;
        parasail_result_free(result);
    }
    parasail_matrix_free(matrix);
    return disagreements;
}

void PrintParasailCaveats() {
    std::printf(
        "Beside parasail (its nw_trace variants, 16-bit lanes, with the CIGAR string):\n"
        "  - it maximises scores and Varnik minimises distances; the weights are negated, and\n"
        "    each pair's score is checked to be minus Varnik's GLD before timing;\n"
        "  - it knows no tie orders: where alignments cost the same it may pick another one,\n"
        "    and Varnik's tie rule 3 has no counterpart; rule 0 is compared;\n"
        "  - it allocates its traceback table, its result and the CIGAR string on every call,\n"
        "    where Varnik's fill and traceback allocate nothing;\n"
        "  - it takes letters, Varnik code indexes; the letters are made before timing;\n"
        "  - Varnik's time also covers its range checks, the tallies and the result lines.\n");
}
#endif

struct TPathKind {
    const char* Name;
    TFillPath Path;
    bool FillL;
};

} // namespace

int main(int argc, char** argv) {
    using varnik::bench::TRatioTarget;
    std::vector<TRatioTarget> targets;
    const TPathKind kinds[] = {
        {"scalar_with_L", TFillPath::Scalar, true},
        {"scalar", TFillPath::Scalar, false},
        {"avx2", TFillPath::Avx2, false},
        {"avx512", TFillPath::Avx512, false},
    };
    for (const TShape shape : {TShape::Square, TShape::Job}) {
        const std::string shapeName = shape == TShape::Square ? "100x100" : "job";
        for (const int tieRule : {0, 3}) {
            const std::string suffix = "/" + shapeName + "/tie_rule:" + std::to_string(tieRule);
            const std::string plain = "align/plain_loop" + suffix;
            benchmark::RegisterBenchmark(plain.c_str(), AlignPlain, shape, tieRule);
            for (const TPathKind& kind : kinds) {
                if (!varnik::FillPathSupported(kind.Path))
                    continue; // never chosen here, so not timed either
                const std::string name = std::string("align/") + kind.Name + suffix;
                benchmark::RegisterBenchmark(name.c_str(), AlignWithState, shape, kind.Path,
                                             kind.FillL, tieRule);
                // Cells per second of the path over those of the plain loop.
                const bool square = shape == TShape::Square;
                double least = 1.0;
                if (kind.Path == TFillPath::Avx2)
                    least = square ? 15.0 : 11.0;
                if (kind.Path == TFillPath::Avx512)
                    least = square ? 26.0 : 15.0;
                targets.push_back({std::string(kind.Name) + " / plain, cells/s, " + shapeName +
                                       ", tie rule " + std::to_string(tieRule),
                                   plain, name, TRatioTarget::AtLeast, least});
            }
            // The scalar path without L no slower than the recurrence that fills it.
            targets.push_back({"scalar / scalar_with_L, cells/s, " + shapeName + ", tie rule " +
                                   std::to_string(tieRule),
                               "align/scalar_with_L" + suffix, "align/scalar" + suffix,
                               TRatioTarget::AtLeast, 1.0});
        }
    }
#ifdef VARNIK_HAVE_PARASAIL
    // parasail's traceback variants, each chosen for the best instruction set this processor
    // runs; Varnik's fastest path must beat the best of them three times over on job-shaped
    // pairs.
    const TParasailKind parasailKinds[] = {{"scan", parasail_nw_trace_scan_16},
                                           {"striped", parasail_nw_trace_striped_16},
                                           {"diag", parasail_nw_trace_diag_16}};
    PrintParasailCaveats();
    const std::string fastest = varnik::FastestFillPath() == TFillPath::Avx512 ? "avx512"
                                : varnik::FastestFillPath() == TFillPath::Avx2 ? "avx2"
                                                                               : "scalar";
    for (const TShape shape : {TShape::Square, TShape::Job}) {
        const std::string shapeName = shape == TShape::Square ? "100x100" : "job";
        for (const TParasailKind& kind : parasailKinds) {
            std::printf("parasail %s, %s: %d pairs of %d score other than -GLD\n", kind.Name,
                        shapeName.c_str(), ScoreDisagreements(shape, kind.Align), PairCount);
            const std::string name =
                std::string("align/parasail_") + kind.Name + "/" + shapeName + "/tie_rule:0";
            benchmark::RegisterBenchmark(name.c_str(), AlignParasail, shape, kind.Align);
            targets.push_back({fastest + " / parasail " + kind.Name + ", cells/s, " + shapeName,
                               name, "align/" + fastest + "/" + shapeName + "/tie_rule:0",
                               TRatioTarget::AtLeast, shape == TShape::Job ? 3.0 : 1.0});
        }
    }
#endif
    return varnik::bench::RunWithRatios(argc, argv, 5, std::move(targets));
}
