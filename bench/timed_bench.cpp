// The timed run on a generated study of 1,000,000 events per observer in sessions of 5,000,
// observers' onsets about 1 s apart on average and a tolerance of 5 s (about 10 events of the
// other observer within it), against the whole classic job on 1,000,000 events. The timed
// run should take at most 0.5 s of processor time, and the memory it adds to the study at
// most a few times the study's own size (printed before the timings). The band's fill on
// the scalar path against the vector one, in the run and alone (with the traceback): on that
// study, and on one session with a tolerance beyond it, where the band is the whole matrix.

#include "bench/FilePairGenerator.h"
#include "bench/RatioReporter.h"
#include "bench/WholeJob.h"

#include "core/align/AlignFill.h"
#include "core/align/TimedAlignment.h"
#include "core/align/Weights.h"
#include "core/run/TimedRun.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <unordered_set>

namespace {

constexpr long StudyEvents = 1'000'000;
constexpr long SessionEvents = 5'000;
constexpr double Tolerance = 5.0;

// Observer 1 codes events at exponential gaps of mean 1 s; observer 2 sees 90% of them within
// half a second, codes 10% of those differently and adds 5% of events of its own.
varnik::TTimedStudy GenerateStudy() {
    std::mt19937_64 random(1);
    const std::vector<std::string> codes{"Approach", "Groom",    "Play", "Rest",
                                         "Vocalise", "Withdraw", "Feed", "Look"};
    std::uniform_int_distribution<std::size_t> code(0, codes.size() - 1);
    std::exponential_distribution<double> gap(1.0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_real_distribution<double> jitter(-0.5, 0.5);
    varnik::TTimedStudy study;
    study.Codes = codes;
    for (long s = 0; s < StudyEvents / SessionEvents; ++s) {
        varnik::TTimedSession& session = study.Sessions.emplace_back();
        session.Name = "<video " + std::to_string(s + 1) + ">";
        double clock = 0.0;
        std::vector<std::pair<double, std::string>> second;
        for (long k = 0; k < SessionEvents; ++k) {
            clock += gap(random);
            const std::string& c = codes[code(random)];
            session.Events[0].push_back({c, clock, std::nullopt, "", {}});
            if (chance(random) < 0.9)
                second.emplace_back(clock + jitter(random),
                                    chance(random) < 0.1 ? codes[code(random)] : c);
            if (chance(random) < 0.05)
                second.emplace_back(clock + jitter(random), codes[code(random)]);
        }
        std::sort(second.begin(), second.end());
        for (const auto& [onset, c] : second)
            session.Events[1].push_back({c, onset, std::nullopt, "", {}});
    }
    return study;
}

const varnik::TTimedStudy& Study() {
    static const varnik::TTimedStudy study = GenerateStudy();
    return study;
}

varnik::TTimedRunOptions Options() {
    varnik::TTimedRunOptions options;
    options.Tolerance = Tolerance;
    return options;
}

void TimedRun(benchmark::State& run) {
    const varnik::TTimedStudy& study = Study();
    std::int64_t cells = 0;
    for (auto _ : run) {
        varnik::TNotesCounter notes;
        const varnik::TTimedRunResult result = varnik::RunTimedStudy(study, Options(), notes);
        cells = 0;
        for (const auto& session : result.Sessions)
            cells += session.BandCells;
        benchmark::DoNotOptimize(result.Kappa.Expected);
    }
    run.counters["band_per_event"] = static_cast<double>(cells) / StudyEvents;
}

// The same run with the band filled by the scalar loop alone.
void TimedRunScalarFill(benchmark::State& run) {
    varnik::ForceFillPath(varnik::TFillPath::Scalar);
    TimedRun(run);
    varnik::ForceFillPath(std::nullopt);
}

void ClassicJob(benchmark::State& run) {
    static const varnik::bench::TGeneratedPair pair = [] {
        varnik::bench::TPairShape shape;
        shape.Events = StudyEvents;
        return varnik::bench::GenerateFilePair(shape);
    }();
    for (auto _ : run) {
        const varnik::bench::TJobOutcome outcome = varnik::bench::RunWholeJob(
            varnik::TLineList::FromText(pair.First), varnik::TLineList::FromText(pair.Second));
        if (!outcome.Accepted) {
            run.SkipWithError("the generated pair was refused");
            break;
        }
    }
}

// One observer's events as the aligner takes them: code indexes and onsets in microseconds.
struct TSequence {
    std::vector<varnik::TTimedCode> Codes;
    std::vector<varnik::TTicks> Onsets;

    varnik::TTimedSequenceView View() const { return {Codes, Onsets}; }
};

TSequence SequenceOf(const std::vector<varnik::TTimedEvent>& events,
                     const std::vector<std::string>& codes) {
    TSequence s;
    for (const varnik::TTimedEvent& e : events) {
        const auto code = std::find(codes.begin(), codes.end(), e.Code) - codes.begin();
        s.Codes.push_back(static_cast<varnik::TTimedCode>(code + 1));
        s.Onsets.push_back(varnik::SecondsToTicks(e.Onset));
    }
    return s;
}

using TSessionPair = std::pair<TSequence, TSequence>;

const std::vector<TSessionPair>& StudySequences() {
    static const std::vector<TSessionPair> sessions = [] {
        std::vector<TSessionPair> all;
        for (const auto& session : Study().Sessions)
            all.emplace_back(SequenceOf(session.Events[0], Study().Codes),
                             SequenceOf(session.Events[1], Study().Codes));
        return all;
    }();
    return sessions;
}

// The band fill and traceback alone, every session of the study or its first session with a
// tolerance beyond it (the whole matrix, 5,000 x about 4,750 cells), on one fill path.
void AlignSessions(benchmark::State& run, varnik::TFillPath path, bool wholeMatrix) {
    if (!varnik::ForceFillPath(path)) {
        run.SkipWithError("this processor has no such path");
        return;
    }
    const varnik::TCodeWeights weights = varnik::PresetWeights(
        static_cast<int>(Study().Codes.size()), *varnik::WeightPresetFromNumber(0));
    const auto& sessions = StudySequences();
    const std::size_t count = wholeMatrix ? 1 : sessions.size();
    const varnik::TTicks tolerance = varnik::SecondsToTicks(wholeMatrix ? 1e9 : Tolerance);
    varnik::TTimedAligner aligner;
    for (auto _ : run) {
        for (std::size_t s = 0; s < count; ++s) {
            const varnik::TTimedAlignment a =
                aligner.Align(sessions[s].first.View(), sessions[s].second.View(), weights,
                              varnik::TTieRule::SubstituteDeleteInsert, tolerance);
            benchmark::DoNotOptimize(a.Gld);
        }
    }
    varnik::ForceFillPath(std::nullopt);
}

double PeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// The study's own size: its events and their codes' kept texts, each counted once.
double StudyBytes(const varnik::TTimedStudy& study) {
    double bytes = 0;
    std::unordered_set<const void*> counted;
    for (const auto& session : study.Sessions) {
        for (const auto& events : session.Events) {
            bytes += static_cast<double>(events.capacity() * sizeof(varnik::TTimedEvent));
            for (const auto& e : events) {
                if (counted.insert(e.Code.Identity()).second)
                    bytes += static_cast<double>(sizeof(std::string) + e.Code.size() + 1);
            }
        }
    }
    return bytes;
}

void PrintMemory() {
    const varnik::TTimedStudy& study = Study();
    const double before = PeakBytes();
    varnik::TNotesCounter notes;
    const varnik::TTimedRunResult result = varnik::RunTimedStudy(study, Options(), notes);
    const double added = PeakBytes() - before;
    const double input = StudyBytes(study);
    const double megabyte = 1024.0 * 1024.0;
    std::cout << "study: " << input / megabyte << " MB in memory; the run added "
              << added / megabyte << " MB to the peak: " << added / input
              << " times the study (kappa " << result.Summary.KappaText << ", "
              << result.Onsets.ProportionPaired << " of the events paired)\n";
}

} // namespace

int main(int argc, char** argv) {
    using varnik::bench::TRatioTarget;
    PrintMemory();
    benchmark::RegisterBenchmark("timed/1M_events", TimedRun)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timed/1M_events/scalar_fill", TimedRunScalarFill)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("job/1M_events", ClassicJob)->Unit(benchmark::kMillisecond);
    using varnik::TFillPath;
    for (const bool whole : {false, true}) {
        const std::string shape = whole ? "fill/5000_whole_matrix/" : "fill/1M_events/";
        for (const auto& [name, path] :
             {std::pair{"scalar", TFillPath::Scalar}, std::pair{"avx2", TFillPath::Avx2}}) {
            benchmark::RegisterBenchmark((shape + name).c_str(), AlignSessions, path, whole)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return varnik::bench::RunWithRatios(
        argc, argv, 3,
        {{"timed 1M events / 0.5 s budget", "timed/1M_events", "", TRatioTarget::AtMost, 0.5},
         {"timed 1M events / classic 1M-event job", "timed/1M_events", "job/1M_events",
          TRatioTarget::AtMost, 10.0},
         {"timed 1M events: scalar fill / fastest fill", "timed/1M_events/scalar_fill",
          "timed/1M_events", TRatioTarget::AtLeast, 1.0},
         {"fill 1M events: scalar / avx2", "fill/1M_events/scalar", "fill/1M_events/avx2",
          TRatioTarget::AtLeast, 1.0},
         {"fill 5,000 whole matrix: scalar / avx2", "fill/5000_whole_matrix/scalar",
          "fill/5000_whole_matrix/avx2", TRatioTarget::AtLeast, 1.0}});
}
