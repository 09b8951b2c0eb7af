#pragma once
// Fixture cases as folders, one test per folder: the folders, names GoogleTest accepts, and
// a run inside the case's folder so that files are named as a user names them there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace varnik::testing_support {

// Every case folder directly below root, as full paths in name order.
inline std::vector<std::string> CaseDirs(const std::filesystem::path& root) {
    std::vector<std::string> dirs;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.is_directory())
            dirs.push_back(entry.path().string());
    }
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

// The name of the case folder dir with everything but letters and digits turned into '_'.
inline std::string CaseFolderName(const std::string& dir) {
    std::string name = std::filesystem::path(dir).filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// A test's name for its case folder.
inline std::string CaseName(const testing::TestParamInfo<std::string>& info) {
    return CaseFolderName(info.param);
}

// The working folder is dir while this lives, and the previous one again after.
class TWorkingFolder {
public:
    explicit TWorkingFolder(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~TWorkingFolder() { std::filesystem::current_path(previous_); }
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace varnik::testing_support
