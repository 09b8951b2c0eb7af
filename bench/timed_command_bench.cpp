// varnik-cli timed on a generated tidy table: two observers' events in sessions of 5,000
// each, onsets about 1 s apart, observer 2 near observer 1's onsets, now and then missing one
// or coding it otherwise; a tolerance of 5 s. Its processor time and its peak memory against
// the table's size, in a child process of its own, the fastest of the repetitions. Compare
// two builds by running each one's program.
//   timed_command_bench [--events N (per observer)] [--repetitions R] [--keep FILE]

#include "bench/ChildMeasure.h"
#include "cli/CliApp.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long SessionEvents = 5000;
constexpr int Codes = 12;

std::string Seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The table, session by session, each observer's rows in the order of their onsets.
void WriteTable(const fs::path& file, long events) {
    std::mt19937_64 random(42);
    std::exponential_distribution<double> gap(1.0);
    std::normal_distribution<double> shift(0.0, 0.7);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::ofstream out(file, std::ios::binary);
    out << "session,observer,onset,code\n";
    for (long first = 0, session = 1; first < events; first += SessionEvents, ++session) {
        const long count = std::min(SessionEvents, events - first);
        std::vector<std::pair<double, int>> seen;
        double onset = 0.0;
        for (long i = 0; i < count; ++i) {
            onset += gap(random);
            seen.emplace_back(onset, static_cast<int>(random() % Codes));
        }
        const std::string name = "s" + std::to_string(session);
        for (const auto& [at, code] : seen)
            out << name << ",obs1," << Seconds(at) << ",code" << code << '\n';
        double last = 0.0;
        for (const auto& [at, code] : seen) {
            if (chance(random) < 0.03)
                continue;
            const int second = chance(random) < 0.05 ? static_cast<int>(random() % Codes) : code;
            last = std::max(last, at + shift(random));
            out << name << ",obs2," << Seconds(last) << ",code" << second << '\n';
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    long events = 1'000'000;
    int repetitions = 3;
    fs::path keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--events") == 0)
            events = std::atol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--repetitions") == 0)
            repetitions = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = argv[i + 1];
    }
    if (events < 1 || repetitions < 1) {
        std::cerr << "Usage: timed_command_bench [--events N] [--repetitions R] [--keep FILE]\n";
        return 2;
    }
    const fs::path table = keep.empty()
                               ? fs::temp_directory_path() /
                                     ("varnik-timed-command-" + std::to_string(getpid()) + ".csv")
                               : keep;
    if (!fs::exists(table))
        WriteTable(table, events);
    const double tableMb = static_cast<double>(fs::file_size(table)) / (1024.0 * 1024.0);
    const varnik::bench::TMeasure run = varnik::bench::Fastest(repetitions, [&] {
        std::ostringstream out, err;
        return varnik::cli::RunCli({"timed", table.string(), "--tolerance", "5"}, out, err);
    });
    std::printf("varnik-cli timed, %ld events per observer in sessions of %ld, T = 5 s\n", events,
                SessionEvents);
    std::printf("  %-40s %10.1f\n", "table MB", tableMb);
    std::printf("  %-40s %10.3f\n", "CPU s (fastest of the repetitions)", run.Cpu);
    std::printf("  %-40s %10.1f\n", "peak MB", run.PeakMb);
    std::printf("  %-40s %10.2f\n", "peak memory / table", run.PeakMb / tableMb);
    if (keep.empty())
        fs::remove(table);
    return 0;
}
