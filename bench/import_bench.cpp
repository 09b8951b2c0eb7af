// Importing a BORIS project of 200 observations of 2,000 events each (100 videos, two
// observers each, paired by media file): reading it into a timed study must take well under a
// second; writing the 100 pairs of event files cut into 20-second segments is shown beside it.
// Also a tidy table of the same events, for the CSV road.

#include "bench/RatioReporter.h"

#include "import/EventFileWriter.h"
#include "import/ImportSources.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using varnik::bench::TRatioTarget;

// Videos times ObserversPerVideo gives the 200 observations, and Videos is also the number of
// sessions and of written pairs that the benchmarks below demand.
constexpr int Videos = 100;
constexpr int ObserversPerVideo = 2;
constexpr int EventsPerObservation = 2000;

// The literal 5 in Events and in ProjectPath is this array's length, so a code added or removed
// here means changing both.
const char* const PointCodes[] = {"Approach", "Groom", "Play", "Vocalise", "Withdraw"};

// Created on the first call and then reused; the project file and the written pairs both live
// under it, so removing it in main clears everything.
fs::path Folder() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / "varnik-import-bench";
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// Rounds to whole milliseconds and prints three decimals. Adding 1000 to the remainder and
// dropping the leading 1 keeps its zeros: 2.0504 becomes 2050 ms, then "2." and "1050" without its
// first digit, so "2.050". Holds for times of zero or more.
std::string Time(double seconds) {
    return std::to_string(static_cast<long>(seconds * 1000 + 0.5) / 1000) + "." +
           std::to_string(1000 + static_cast<long>(seconds * 1000 + 0.5) % 1000).substr(1);
}

// Appends one event as a JSON array. The code goes in unescaped, so it must hold no quote or
// backslash.
void AddEvent(std::string& events, double time, const std::string& code, int frame) {
    events += '[';
    events += Time(time);
    events += ", \"\", \"";
    events += code;
    events += "\", \"\", \"\", ";
    events += std::to_string(frame);
    events += ']';
}

// Events half a second apart on average; every 25th event a state "Rest" of 2 seconds.
std::string Events(std::mt19937& random) {
    std::string events = "[";
    double time = 0;
    for (int e = 0; e < EventsPerObservation; ++e) {
        // The gap runs from 0.1 to 0.899 seconds, so times still rise strictly after rounding to
        // milliseconds.
        time += 0.1 + (random() % 800) / 1000.0;
        // A state takes two entries, its start and its stop, so it begins only where a second one
        // still fits; the total stays at EventsPerObservation.
        const bool state = e % 25 == 0 && e + 1 < EventsPerObservation;
        const std::string code = state ? "Rest" : PointCodes[random() % 5];
        if (e > 0)
            events += ",";
        AddEvent(events, time, code, e);
        if (state) {
            // The stop is a second "Rest" entry 2 seconds on. Moving time forward as well makes
            // the next gap count from the stop, so no point event falls inside a state.
            time += 2;
            ++e;
            events += ",";
            AddEvent(events, time, "Rest", e);
        }
    }
    return events + "]";
}

// Builds the project on the first call only. The fixed seed makes the same events on each run, and
// the temporary stream is closed at the end of its statement, so the file is complete before its
// path is returned.
const std::string& ProjectPath() {
    static const std::string path = [] {
        std::mt19937 random(20261216);
        std::string text = R"({"project_name": "bench", "project_format_version": "7.0",)"
                           R"( "subjects_conf": {}, "behaviors_conf": {)";
        for (int c = 0; c < 5; ++c) {
            // Appended piece by piece: g++ 12 warns falsely on "..." + std::string temporaries.
            text += '"';
            text += std::to_string(c);
            text += R"(": {"type": "Point event", "code": ")";
            text += PointCodes[c];
            text += "\"},";
        }
        text += R"("5": {"type": "State event", "code": "Rest"}}, "observations": {)";
        for (int v = 0; v < Videos; ++v) {
            for (int o = 0; o < ObserversPerVideo; ++o) {
                if (v + o > 0)
                    text += ",";
                // Both observers of a video name the same media file under different observation
                // names, which is what pairing by media needs; their events differ, as they draw
                // in turn from one generator.
                text += "\"video" + std::to_string(v) + " observer" + std::to_string(o) +
                        R"(": {"file": {"1": ["videos/video)" + std::to_string(v) +
                        R"(.mp4"]}, "type": "MEDIA", "events": )" + Events(random) + "}";
            }
        }
        text += "}}";
        const std::string file = (Folder() / "project.boris").string();
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }();
    return path;
}

varnik::sources::TImportSelectors ByMedia() {
    varnik::sources::TImportSelectors selectors;
    selectors.PairBy = varnik::TPairBy::Media;
    return selectors;
}

void ImportProject(benchmark::State& state) {
    // Fetched before the loop so that generating the project is not timed.
    const std::string& path = ProjectPath();
    for (auto _ : state) {
        const auto result = varnik::sources::ImportSources({path}, ByMedia());
        if (result.HasErrors() || result.Study.Sessions.size() != Videos)
            state.SkipWithError("the project did not import");
        benchmark::DoNotOptimize(result.Study.Sessions.data());
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}

// Times the import again together with the writing, so the cost of writing alone is the difference
// from ImportProject.
void ImportAndWriteProject(benchmark::State& state) {
    const std::string& path = ProjectPath();
    const std::string out = (Folder() / "written").string();
    varnik::sources::TSegmentBy by;
    by.Kind = varnik::sources::TSegmentBy::TKind::Seconds;
    by.Seconds = 20;
    for (auto _ : state) {
        const auto result = varnik::sources::ImportSources({path}, ByMedia());
        const auto written = varnik::sources::WriteEventFiles(result.Study, by, out);
        if (written.HasErrors() || written.Pairs.size() != Videos) {
            // The pair count can be wrong with no problem listed, and front() on an empty list is
            // undefined.
            const std::string first =
                written.Problems.empty() ? "" : ImportProblemLine(written.Problems.front());
            state.SkipWithError(("the pairs were not written: " + first).c_str());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("import/boris/200x2000", ImportProject)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("import+write/boris/200x2000", ImportAndWriteProject)
        ->Unit(benchmark::kMillisecond);
    const int status = varnik::bench::RunWithRatios(
        argc, argv, 3,
        {
            {"BORIS project 200 x 2,000 events into a study, budget 1 s", "import/boris/200x2000",
             "", TRatioTarget::AtMost, 1.0},
            {"... and written as 100 pairs, budget 1 s", "import+write/boris/200x2000", "",
             TRatioTarget::AtMost, 1.0},
        });
    // The error_code overload reports a failed removal without throwing, so the benchmark's status
    // is still what main returns.
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return status;
}
