#pragma once
// A folder of a test's own under the system's temporary folder, removed with everything in
// it when the test is done. Tests that make FIFOs, sockets, links or files that must not be
// replaced work only inside one.

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace varnik::testing_support {

class TTemporaryFolder {
public:
    explicit TTemporaryFolder(const std::string& prefix = "varnik-test-") {
        std::random_device device;
        Path = std::filesystem::temp_directory_path() / (prefix + std::to_string(device()));
        std::filesystem::create_directories(Path);
    }
    ~TTemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path Path;
};

} // namespace varnik::testing_support
