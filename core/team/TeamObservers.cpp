/*
 * Names the observers of a team, spots a file given twice and gathers each observer's file facts
 * from the pair reports. The functions do not depend on each other; ObserverFiles walks the
 * study's pairs and the pair reports side by side by index.
 */
#include "core/team/TeamObservers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace varnik {

std::vector<std::string> ObserverNames(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    for (const std::string& file : files)
        names.push_back(std::filesystem::path(file).filename().string());
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // Sorting a copy brings equal names together and leaves names in the order given; one clash
    // makes every observer go by its path.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return files;
    return names;
}

std::string RepeatedFile(const std::vector<std::string>& files) {
    namespace fs = std::filesystem;
    for (std::size_t a = 0; a < files.size(); ++a) {
        for (std::size_t b = a + 1; b < files.size(); ++b) {
            std::error_code error;
            // The overload with an error code does not throw for a path it cannot resolve; such
            // files count as different unless the paths are equal.
            if (files[a] == files[b] || fs::equivalent(files[a], files[b], error))
                return files[b];
        }
    }
    return {};
}

std::vector<TFileFacts> ObserverFiles(const TClassicTeam& team, std::size_t observers) {
    std::vector<TFileFacts> files(observers);
    std::vector<bool> found(observers, false);
    for (std::size_t p = 0; p < team.Pairs.size(); ++p) {
        const TTeamPairFigures& figures = team.Study->Pairs[p];
        for (const auto& [o, f] : {std::pair{figures.First, 0}, std::pair{figures.Second, 1}}) {
            if (!found[o])
                files[o] = team.Pairs[p].Files[static_cast<std::size_t>(f)];
            found[o] = true;
        }
    }
    return files;
}

} // namespace varnik
