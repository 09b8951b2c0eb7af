// Writes a large, realistic pair of event files, to try the program on big data:
//   generate_pair --events 1000000 observer1.qvf observer2.qvf
//   varnik-cli observer1.qvf observer2.qvf

#include "bench/FilePairGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Turns the command line into a study shape and two file names, has GenerateFilePair build both
// texts in memory, and only then writes them, so options it rejects leave no file behind. Options
// that are not given keep the defaults of TPairShape. The exit code tells the outcome: 2 for bad
// arguments, with the usage text on stderr, 1 for a file that could not be written, 0 once both
// files are written and their counts printed.
constexpr const char* Usage =
    "Usage: generate_pair [options] FILE1 FILE2\n"
    "Writes observer 1's and observer 2's event files of one generated study.\n"
    "  --events N        events in FILE1 (default 1000000)\n"
    "  --codes K         number of codes, 1..25 (default 12)\n"
    "  --sessions S      number of sessions (default: one per 5000 events)\n"
    "  --seed X          random seed (default 1); the same options give the same files\n"
    "  --substitution P  chance per event that observer 2 codes it differently (default 0.05)\n"
    "  --deletion P      chance per event that observer 2 misses it (default 0.03)\n"
    "  --insertion P     chance per event that observer 2 adds one (default 0.03)\n";

struct TArguments {
    varnik::bench::TPairShape Shape;
    // Exactly two once ParseArguments succeeds, observer 1's first; main indexes them without
    // checking again.
    std::vector<std::string> Files;
};

// The whole text must be one number: "1e6" passes as 1000000, while "10x" stops at the x and an
// empty text converts nothing, so both fail. The value is overwritten even on failure.
bool ParseNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

std::optional<TArguments> ParseArguments(int argc, char** argv) {
    TArguments arguments;
    varnik::bench::TPairShape& shape = arguments.Shape;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // leading "--"; an argument such as "-x" counts as a file name.
        if (name.rfind("--", 0) != 0) {
            arguments.Files.push_back(name);
            continue;
        }
        double value = 0;
        if (i + 1 >= argc || !ParseNumber(argv[++i], value))
            return std::nullopt;
        if (name == "--events")
            shape.Events = static_cast<long>(value);
        else if (name == "--codes")
            shape.CodeCount = static_cast<int>(value);
        else if (name == "--sessions")
            shape.Sessions = static_cast<int>(value);
        else if (name == "--seed")
            shape.Seed = static_cast<std::uint64_t>(value);
        else if (name == "--substitution")
            shape.Substitution = value;
        else if (name == "--deletion")
            shape.Deletion = value;
        else if (name == "--insertion")
            shape.Insertion = value;
        else
            return std::nullopt;
    }
    if (arguments.Files.size() != 2)
        return std::nullopt;
    return arguments;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    // One check after closing covers all the steps: a failed open or write leaves the stream in
    // error, and buffered bytes may fail only when close flushes them.
    if (!file) {
        std::cerr << "generate_pair: cannot write " << path << ": " << std::strerror(errno) << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<TArguments> arguments = ParseArguments(argc, argv);
    if (!arguments) {
        std::cerr << Usage;
        return 2;
    }
    varnik::bench::TGeneratedPair pair;
    try {
        pair = varnik::bench::GenerateFilePair(arguments->Shape);
    } catch (const std::invalid_argument&) {
        std::cerr << "generate_pair: an option is out of range\n" << Usage;
        return 2;
    }
    // The second file is not tried if the first fails; a first file already written stays when the
    // second fails.
    if (!WriteFile(arguments->Files[0], pair.First) || !WriteFile(arguments->Files[1], pair.Second))
        return 1;
    std::cout << arguments->Files[0] << ": " << pair.FirstEvents << " events, " << pair.First.size()
              << " bytes\n"
              << arguments->Files[1] << ": " << pair.SecondEvents << " events, "
              << pair.Second.size() << " bytes\n"
              << pair.Sessions << " sessions, " << pair.Segments << " segments in each file\n";
    return 0;
}
