#pragma once
// A folder of the fuzzing process's own under the system's temporary folder, for targets
// whose input must stand in files; emptied for every input.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace varnik::fuzz {

inline std::filesystem::path EmptiedFolder(std::string_view target) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("varnik-" + std::string(target) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace varnik::fuzz
