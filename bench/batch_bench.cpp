// varnik-cli batch on a generated study of 1,000 pairs of about 2,000 events each, with the
// interval off: with --jobs 2 against --jobs 1 (wall time), the whole batch against the sum
// of the single-pair runs' CPU time, and the peak memory of a 1,000-pair batch against a
// 100-pair one (only each pair's row and matrix cells are kept, so it grows by little). Every
// measurement runs in a child process of its own, so its CPU time and peak memory are its alone;
// each is repeated and the fastest kept. A timed program rather than a Google Benchmark one: the
// targets are stated in wall time across threads and in peak memory per process.
// With --jobs, the batch instead runs with each number of threads listed, against --jobs 1:
// --events sets the pairs' size and --defaults leaves the interval and the null on.
//   batch_bench [--pairs N] [--repetitions R] [--keep DIR]
//               [--jobs 1,2,4 [--events E] [--defaults]]

#include "bench/ChildMeasure.h"
#include "bench/FilePairGenerator.h"
#include "cli/CliApp.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using varnik::bench::Fastest;
using varnik::bench::TMeasure;

struct TStudy {
    fs::path Manifest;
    std::vector<std::pair<std::string, std::string>> Files;
};

TStudy WriteStudy(const fs::path& dir, int pairs, const char* name, long events = 2000) {
    fs::create_directories(dir);
    TStudy study;
    study.Manifest = dir / name;
    std::ofstream manifest(study.Manifest, std::ios::binary);
    manifest << "id,file1,file2\n";
    for (int i = 0; i < pairs; ++i) {
        const std::string id = "pair" + std::to_string(i);
        const fs::path first = dir / (id + "-1.qvf");
        const fs::path second = dir / (id + "-2.qvf");
        if (!fs::exists(first) || !fs::exists(second)) {
            varnik::bench::TPairShape shape;
            shape.Events = events;
            shape.Sessions = events >= 1000 ? 4 : 1;
            shape.Seed = static_cast<std::uint64_t>(i) + 1;
            const varnik::bench::TGeneratedPair pair = varnik::bench::GenerateFilePair(shape);
            std::ofstream(first, std::ios::binary) << pair.First;
            std::ofstream(second, std::ios::binary) << pair.Second;
        }
        manifest << id << ',' << first.filename().string() << ',' << second.filename().string()
                 << '\n';
        study.Files.emplace_back(first.string(), second.string());
    }
    return study;
}

int Cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    return varnik::cli::RunCli(args, out, err);
}

int SinglePairs(const TStudy& study) {
    int worst = 0;
    for (const auto& [first, second] : study.Files)
        worst = std::max(worst, Cli({"--bootstrap", "0", first, second}));
    return worst;
}

// analysis: the options after the batch's own.
int Batch(const TStudy& study, int jobs, const fs::path& out,
          const std::vector<std::string>& analysis = {"--bootstrap", "0"}) {
    std::vector<std::string> args = {"batch",      "--jobs",     std::to_string(jobs),   "--out",
                                     out.string(), "--manifest", study.Manifest.string()};
    args.insert(args.end(), analysis.begin(), analysis.end());
    return Cli(args);
}

// What the machine gives n threads at the moment: the throughput of n threads of plain
// arithmetic against one. On a shared machine (or one whose scheduler shares the processors
// among sessions) it may be far below n, and no batch can beat it.
double MachineSpeedup(int repetitions, int n = 2) {
    auto spin = [] {
        std::uint64_t x = 1;
        for (long i = 0; i < 200'000'000; ++i)
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        volatile std::uint64_t sink = x;
        (void)sink;
    };
    auto seconds = [&spin](int threads) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t)
            running.emplace_back(spin);
        for (std::thread& thread : running)
            thread.join();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double one = 0.0, two = 0.0;
    for (int r = 0; r < repetitions; ++r) {
        const double a = seconds(1);
        const double b = seconds(n);
        one = r == 0 ? a : std::min(one, a);
        two = r == 0 ? b : std::min(two, b);
    }
    return n * one / two;
}

void PrintRatio(const char* label, double ratio, bool atMost, double limit) {
    const bool met = atMost ? ratio <= limit : ratio >= limit;
    std::printf("  %-52s %6.3f  (target %s %.2f)  %s\n", label, ratio, atMost ? "<=" : ">=", limit,
                met ? "met" : "MISSED");
}

std::vector<int> JobCounts(const std::string& list) {
    std::vector<int> counts;
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');)
        counts.push_back(std::atoi(item.c_str()));
    return counts;
}

// The batch with every number of threads listed against one thread, and the memory each pair
// keeps (the whole study's peak against a tenth's, per pair).
void Scaling(const TStudy& study, const TStudy& tenth, int pairs, const std::vector<int>& jobs,
             bool defaults, int repetitions, const fs::path& out) {
    const std::vector<std::string> analysis =
        defaults ? std::vector<std::string>{}
                 : std::vector<std::string>{"--bootstrap", "0", "--null", "0"};
    const TMeasure one = Fastest(repetitions, [&] { return Batch(study, 1, out, analysis); });
    const TMeasure small = Fastest(repetitions, [&] { return Batch(tenth, 1, out, analysis); });
    std::printf("\n%-40s %10s %10s %10s %12s\n", "", "wall s", "CPU s", "peak MB", "main CPU s");
    auto row = [](const std::string& label, const TMeasure& m) {
        std::printf("%-40s %10.3f %10.3f %10.1f %12.3f\n", label.c_str(), m.Wall, m.Cpu, m.PeakMb,
                    m.MainCpu);
    };
    row("batch --jobs 1", one);
    row("batch --jobs 1, a tenth of the pairs", small);
    std::vector<std::pair<int, TMeasure>> runs;
    for (const int count : jobs) {
        if (count == 1)
            continue;
        runs.emplace_back(count,
                          Fastest(repetitions, [&] { return Batch(study, count, out, analysis); }));
        row("batch --jobs " + std::to_string(count), runs.back().second);
    }
    double load[1] = {0.0};
    getloadavg(load, 1);
    std::printf("\nRatios (fastest of %d repetitions each), this run on %u cores, load average "
                "%.1f, %s:\n",
                repetitions, std::thread::hardware_concurrency(), load[0],
                defaults ? "interval and null on" : "--bootstrap 0 --null 0");
    for (const auto& [count, measure] : runs) {
        const std::string label = "wall: --jobs 1 / --jobs " + std::to_string(count);
        std::printf("  %-52s %6.3f\n", label.c_str(), one.Wall / measure.Wall);
        const std::string machine =
            "the machine: " + std::to_string(count) + " threads of arithmetic / 1";
        std::printf("  %-52s %6.3f\n", machine.c_str(), MachineSpeedup(repetitions, count));
    }
    const double keptKb =
        (one.PeakMb - small.PeakMb) * 1024.0 / static_cast<double>(pairs - pairs / 10);
    std::printf("  %-52s %6.2f KB\n", "peak memory grows per pair by", keptKb);
}

} // namespace

int main(int argc, char** argv) {
    int pairs = 1000;
    int repetitions = 3;
    fs::path keep;
    std::vector<int> jobs;
    long events = 2000;
    bool defaults = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--defaults") == 0) {
            defaults = true;
            continue;
        }
        if (i + 1 == argc)
            break;
        if (std::strcmp(argv[i], "--jobs") == 0)
            jobs = JobCounts(argv[++i]);
        else if (std::strcmp(argv[i], "--events") == 0)
            events = std::atol(argv[++i]);
        else if (std::strcmp(argv[i], "--pairs") == 0)
            pairs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--repetitions") == 0)
            repetitions = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = argv[++i];
    }
    if (pairs < 10 || repetitions < 1) {
        std::cerr << "Usage: batch_bench [--pairs N (>= 10)] [--repetitions R] [--keep DIR]\n";
        return 2;
    }
    const fs::path dir = keep.empty() ? fs::temp_directory_path() /
                                            ("varnik-batch-bench-" + std::to_string(getpid()))
                                      : keep;
    std::cout << "Generating " << pairs << " pairs of about " << events << " events in " << dir
              << " ...\n";
    const TStudy study = WriteStudy(dir, pairs, "study.csv", events);
    const TStudy tenth = WriteStudy(dir, pairs / 10, "tenth.csv", events);
    const fs::path out = dir / "table.csv";
    if (!jobs.empty()) {
        Scaling(study, tenth, pairs, jobs, defaults, repetitions, out);
        if (keep.empty())
            fs::remove_all(dir);
        return 0;
    }

    const TMeasure single = Fastest(repetitions, [&] { return SinglePairs(study); });
    const TMeasure batch1 = Fastest(repetitions, [&] { return Batch(study, 1, out); });
    const TMeasure batch2 = Fastest(repetitions, [&] { return Batch(study, 2, out); });
    const TMeasure small2 = Fastest(repetitions, [&] { return Batch(tenth, 2, out); });
    const double machine = MachineSpeedup(repetitions);

    std::printf("\n%-40s %10s %10s %10s\n", "", "wall s", "CPU s", "peak MB");
    auto row = [](const char* label, const TMeasure& m) {
        std::printf("%-40s %10.3f %10.3f %10.1f\n", label, m.Wall, m.Cpu, m.PeakMb);
    };
    row("single-pair runs, one after another", single);
    row("batch --jobs 1", batch1);
    row("batch --jobs 2", batch2);
    row("batch --jobs 2, a tenth of the pairs", small2);
    double load[1] = {0.0};
    getloadavg(load, 1);
    std::printf("\nRatios (fastest of %d repetitions each), this run on %u cores, load average "
                "%.1f:\n",
                repetitions, std::thread::hardware_concurrency(), load[0]);
    PrintRatio("wall: batch --jobs 1 / batch --jobs 2", batch1.Wall / batch2.Wall, false, 1.8);
    std::printf("  %-52s %6.3f\n", "the machine: 2 threads of arithmetic / 1, throughput", machine);
    std::printf("  %-52s %6.3f\n", "wall: jobs 1 / jobs 2, against the machine's",
                batch1.Wall / batch2.Wall / machine);
    PrintRatio("CPU: batch --jobs 1 / sum of single-pair runs", batch1.Cpu / single.Cpu, true, 1.3);
    // The calling thread reads the manifest, writes the rows, pools and writes the page; the
    // pair threads do the rest. On two idle cores the wall time cannot fall below its share.
    std::printf("  %-52s %6.3f\n", "CPU: batch --jobs 2 calling thread / whole batch",
                batch2.MainCpu / batch2.Cpu);
    // What a study keeps per pair (its row and the nonzero cells of its matrix) is all that
    // grows with the study; the pairs in flight take the rest.
    const double keptKb =
        (batch2.PeakMb - small2.PeakMb) * 1024.0 / static_cast<double>(pairs - pairs / 10);
    std::printf("  %-52s %6.3f\n", "peak memory: all pairs / a tenth of them",
                batch2.PeakMb / small2.PeakMb);
    std::printf("  %-52s %6.2f KB\n", "peak memory grows per pair by", keptKb);
    if (keep.empty())
        fs::remove_all(dir);
    return 0;
}
