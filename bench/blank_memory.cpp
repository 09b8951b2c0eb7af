// Peak memory of the whole job on two event files made almost entirely of blank lines
// (or of other very short lines), against what it may take: 1.5 times the two files' size
// plus 20 MB. Each file declares one code, holds one session, and is otherwise SHAPE lines:
//   blank_memory [MB-PER-FILE [SHAPE]]   SHAPE: lf (default), crlf, spaces, segments
// The files are written into a temporary folder and removed afterwards.

#include "bench/WholeJob.h"

#include "core/base/Errors.h"
#include "core/input/EventFile.h"

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// One line of the shape, with its line end.
std::string ShapeLine(const std::string& shape) {
    if (shape == "crlf")
        return "\r\n";
    if (shape == "spaces")
        return " \n";
    if (shape == "segments")
        return "A;\n"; // a one-event segment a line: the most lines a file can carry
    return "\n";
}

void WriteFile(const fs::path& path, std::uintmax_t bytes, const std::string& line) {
    std::ofstream out(path, std::ios::binary);
    out << "Event A;\n";
    std::string block;
    while (block.size() + line.size() <= (1u << 16))
        block += line;
    std::uintmax_t written = 0;
    while (written + block.size() <= bytes) {
        out << block;
        written += block.size();
    }
    out << "A/\n";
}

} // namespace

int main(int argc, char** argv) {
    const double megabyte = 1024.0 * 1024.0;
    const std::uintmax_t perFile =
        static_cast<std::uintmax_t>((argc > 1 ? std::atof(argv[1]) : 100.0) * megabyte);
    const std::string shape = argc > 2 ? argv[2] : "lf";
    std::random_device device;
    const fs::path folder =
        fs::temp_directory_path() / ("varnik-blank-memory-" + std::to_string(device()));
    fs::create_directories(folder);
    const fs::path first = folder / "first.qvf";
    const fs::path second = folder / "second.qvf";
    WriteFile(first, perFile, ShapeLine(shape));
    WriteFile(second, perFile, ShapeLine(shape));
    const std::uintmax_t fileBytes = fs::file_size(first) + fs::file_size(second);

    varnik::bench::TJobOutcome outcome;
    int status = 0;
    bool finished = false;
    try {
        outcome = varnik::bench::RunWholeJob(varnik::LoadEventLines(first.string()),
                                             varnik::LoadEventLines(second.string()));
        finished = true;
    } catch (const varnik::VarnikError& error) {
        // One code always agreed: kappa has no value, but the run has read both files.
        std::cout << "run ended with: " << error.what() << '\n';
    } catch (const std::exception& error) {
        std::cerr << "blank_memory: " << error.what() << '\n';
        status = 2;
    }
    fs::remove_all(folder);
    if (status != 0)
        return status;
    for (const std::string& message : outcome.Messages)
        std::cerr << message << '\n';

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0; // ru_maxrss is in KiB
    const double limit = 1.5 * static_cast<double>(fileBytes) + 20.0 * megabyte;
    std::cout << "shape: " << shape << (finished && !outcome.Accepted ? " (pair refused)" : "")
              << '\n'
              << "files: " << static_cast<double>(fileBytes) / megabyte << " MB\n"
              << "notes lines: " << outcome.NotesLines << '\n'
              << "peak RSS: " << peak / megabyte << " MB\n"
              << "peak / files: " << peak / static_cast<double>(fileBytes) << '\n'
              << "limit (1.5 x files + 20 MB): " << limit / megabyte << " MB\n"
              << "peak / limit: " << peak / limit << (peak <= limit ? "  met\n" : "  MISSED\n");
    return peak <= limit ? 0 : 1;
}
