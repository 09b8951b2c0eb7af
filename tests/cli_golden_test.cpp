// Runs varnik-cli's engine on every fixture pair of tests/fixtures/golden and
// tests/fixtures/cli and compares stdout byte for byte, stderr and the exit status.

#include "CliApp.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Every case folder below root, as full paths.
std::vector<std::string> CaseDirs(const fs::path& root) {
    std::vector<std::string> dirs;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory())
            dirs.push_back(entry.path().string());
    }
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

std::string CaseName(const testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class FixtureCase : public testing::TestWithParam<std::string> {};

// Runs in the case's folder with the files named as a user names them there, since a refused
// pair's stderr points at its first problem by file name.
class TWorkingFolder {
public:
    explicit TWorkingFolder(const fs::path& dir) : previous_(fs::current_path()) {
        fs::current_path(dir);
    }
    ~TWorkingFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST_P(FixtureCase, MatchesExpectedOutput) {
    const fs::path dir = GetParam();
    std::vector<std::string> args = Words(ReadAll(dir / "args"));
    args.push_back("file1.qvf");
    args.push_back("file2.qvf");

    std::ostringstream out, err;
    int status = 0;
    {
        const TWorkingFolder inCase(dir);
        status = varnik::cli::RunCli(args, out, err);
    }

    EXPECT_EQ(std::stoi(ReadAll(dir / "expected.rc")), status);
    EXPECT_EQ(ReadAll(dir / "expected.err"), err.str());
    EXPECT_EQ(ReadAll(dir / "expected.out"), out.str());
}

INSTANTIATE_TEST_SUITE_P(Golden, FixtureCase, testing::ValuesIn(CaseDirs(VARNIK_GOLDEN_DIR)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Pairs, FixtureCase, testing::ValuesIn(CaseDirs(VARNIK_CLI_FIXTURE_DIR)),
                         CaseName);

} // namespace
