// Runs the whole job once on two event files and prints the peak memory of the process
// against what it may take: the two files' size plus 10 MB.
//   generate_pair --events 1000000 a.qvf b.qvf && job_memory a.qvf b.qvf

#include "bench/WholeJob.h"

#include "core/base/Errors.h"
#include "core/input/EventFile.h"

#include <sys/resource.h>

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: job_memory FILE1 FILE2\n";
        return 2;
    }
    std::uintmax_t fileBytes = 0;
    varnik::bench::TJobOutcome outcome;
    try {
        fileBytes = std::filesystem::file_size(argv[1]) + std::filesystem::file_size(argv[2]);
        outcome = varnik::bench::RunWholeJob(varnik::LoadEventLines(argv[1]),
                                             varnik::LoadEventLines(argv[2]));
    } catch (const std::exception& error) {
        std::cerr << "job_memory: " << error.what() << '\n';
        return 2;
    }
    for (const std::string& message : outcome.Messages)
        std::cerr << message << '\n';
    if (!outcome.Accepted)
        return 1;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double megabyte = 1024.0 * 1024.0;
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0; // ru_maxrss is in KiB
    const double limit = static_cast<double>(fileBytes) + 10.0 * megabyte;
    std::cout << "files: " << static_cast<double>(fileBytes) / megabyte << " MB\n"
              << "notes lines: " << outcome.NotesLines << '\n'
              << "peak RSS: " << peak / megabyte << " MB\n"
              << "limit (files + 10 MB): " << limit / megabyte << " MB\n"
              << "peak / limit: " << peak / limit << (peak <= limit ? "  met\n" : "  MISSED\n");
    return 0;
}
