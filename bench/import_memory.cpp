// Imports one source (any kind varnik-cli import reads) and prints the peak memory of the
// process against the file's size: what a 100 MB BORIS project or tidy table costs.
//   import_memory project.boris --pair-by media
//   import_memory table.csv

#include "import/ImportSources.h"

#include <sys/resource.h>

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "Usage: import_memory SOURCE [--pair-by media]\n";
        return 2;
    }
    varnik::sources::TImportSelectors selectors;
    if (argc == 4 && std::string(argv[2]) == "--pair-by") {
        const std::optional<varnik::TPairBy> pairBy = varnik::PairByFromWord(argv[3]);
        if (!pairBy) {
            std::cerr << "--pair-by takes media, not '" << argv[3] << "'\n";
            return 2;
        }
        selectors.PairBy = *pairBy;
    }
    std::uintmax_t fileBytes = 0;
    std::size_t events = 0;
    try {
        fileBytes = std::filesystem::file_size(argv[1]);
        const varnik::sources::TImportResult result =
            varnik::sources::ImportSources({argv[1]}, selectors);
        if (result.HasErrors()) {
            for (const auto& problem : result.Problems)
                std::cerr << varnik::sources::ImportProblemLine(problem) << '\n';
            return 1;
        }
        for (const auto& session : result.Study.Sessions)
            events += session.Events[0].size() + session.Events[1].size();
    } catch (const std::exception& error) {
        std::cerr << "import_memory: " << error.what() << '\n';
        return 2;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double megabyte = 1024.0 * 1024.0;
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0; // ru_maxrss is in KiB
    std::cout << "file: " << static_cast<double>(fileBytes) / megabyte << " MB\n"
              << "events in the study: " << events << '\n'
              << "peak RSS: " << peak / megabyte << " MB\n"
              << "peak / file: " << peak / static_cast<double>(fileBytes) << '\n';
    return 0;
}
