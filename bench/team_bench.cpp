// A team of 5 observers of 1,000,000 events each (10 pairs, every pair run as the two-file
// call runs it, with its interval and null, then the team's joint bootstrap) against one
// two-observer study of the same size. Target: the team within 12 times the pair. Times are the
// process's CPU time (every thread's work, so running the pairs at once hides nothing); the
// wall-clock time is printed beside it.

#include "bench/RatioReporter.h"
#include "core/base/NotesSink.h"
#include "core/run/PairReport.h"
#include "core/team/ClassicTeam.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Observers = 5;
constexpr int Sessions = 200;
constexpr int SegmentsPerSession = 50;
constexpr int EventsPerSegment = 100; // 1,000,000 events for observer 1
constexpr int Codes = 12;

using TSegment = std::vector<int>;

// Observer 1's segments at random; every other observer codes the same segments, now and then
// another code (5 %), missing an event (3 %) or seeing one more (3 %).
std::vector<TSegment> Reference(std::mt19937_64& random) {
    std::uniform_int_distribution<int> code(0, Codes - 1);
    std::vector<TSegment> segments(Sessions * SegmentsPerSession);
    for (TSegment& segment : segments)
        for (int e = 0; e < EventsPerSegment; ++e)
            segment.push_back(code(random));
    return segments;
}

TSegment Recoded(const TSegment& segment, std::mt19937_64& random) {
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> code(0, Codes - 1);
    TSegment coded;
    for (const int event : segment) {
        const double p = chance(random);
        if (p < 0.05)
            coded.push_back(code(random));
        else if (p >= 0.08 || coded.empty())
            coded.push_back(event);
        if (chance(random) < 0.03)
            coded.push_back(code(random));
    }
    // A segment holds at most 100 events.
    if (coded.size() > EventsPerSegment)
        coded.resize(EventsPerSegment);
    return coded;
}

std::string FileText(const std::vector<TSegment>& segments) {
    std::string text = "Event";
    for (int c = 0; c < Codes; ++c)
        text += std::string(" ") + static_cast<char>('A' + c);
    text += ";\n";
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (s % SegmentsPerSession == 0)
            text += "<s" + std::to_string(s / SegmentsPerSession + 1) + ">\n";
        for (const int event : segments[s]) {
            text += static_cast<char>('A' + event);
            text += ' ';
        }
        text += (s + 1) % SegmentsPerSession == 0 ? "/\n" : ";\n";
    }
    return text;
}

// Written once: observer 1 and four observers recoding its segments.
const std::vector<std::string>& TeamFiles() {
    static const std::vector<std::string> paths = [] {
        const fs::path folder = fs::temp_directory_path() / "varnik-team-bench";
        fs::create_directories(folder);
        std::mt19937_64 random(1);
        const std::vector<TSegment> first = Reference(random);
        std::vector<std::string> written;
        for (int o = 0; o < Observers; ++o) {
            std::vector<TSegment> segments = first;
            if (o > 0)
                for (TSegment& segment : segments)
                    segment = Recoded(segment, random);
            const fs::path path = folder / ("observer" + std::to_string(o + 1) + ".qvf");
            std::ofstream(path, std::ios::binary) << FileText(segments);
            written.push_back(path.string());
        }
        return written;
    }();
    return paths;
}

varnik::TPairReportOptions StudyOptions() {
    varnik::TPairReportOptions options;
    options.Summarise = true;
    options.Bootstrap.Replicates = 2000;
    options.Null.Replicates = 200;
    return options;
}

void PairStudy(benchmark::State& run) {
    const std::vector<std::string>& files = TeamFiles();
    for (auto _ : run) {
        varnik::TNotesCounter notes;
        const varnik::TPairReport pair =
            varnik::RunPairReport(files[0], files[1], StudyOptions(), notes);
        if (!pair.HasReport())
            run.SkipWithError("the pair was refused");
    }
}

void TeamStudy(benchmark::State& run) {
    const std::vector<std::string>& files = TeamFiles();
    varnik::TClassicTeamOptions options;
    options.Pair = StudyOptions();
    options.Jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> names;
    for (const std::string& file : files)
        names.push_back(fs::path(file).filename().string());
    for (auto _ : run) {
        const varnik::TClassicTeam team = varnik::RunClassicTeam(files, names, options);
        if (!team.Study)
            run.SkipWithError("the team was refused");
    }
}

} // namespace

int main(int argc, char** argv) {
    using varnik::bench::TRatioTarget;
    benchmark::RegisterBenchmark("study/pair_1M_events", PairStudy)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("study/team_5x1M_events", TeamStudy)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    return varnik::bench::RunWithRatios(
        argc, argv, 3,
        {{"team of 5 (10 pairs) / one pair", "study/team_5x1M_events", "study/pair_1M_events",
          TRatioTarget::AtMost, 12.0}});
}
