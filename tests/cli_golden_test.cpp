// Runs varnik-cli's engine on every fixture pair of tests/fixtures/golden and compares
// stdout byte for byte, stderr line by line and the exit status.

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

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VARNIK_GOLDEN_DIR)) {
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenCase : public testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, MatchesExpectedOutput) {
    const fs::path dir = fs::path(VARNIK_GOLDEN_DIR) / GetParam();
    std::vector<std::string> args = Words(ReadAll(dir / "args"));
    args.push_back((dir / "file1.qvf").string());
    args.push_back((dir / "file2.qvf").string());

    std::ostringstream out, err;
    const int status = varnik::cli::RunCli(args, out, err);

    EXPECT_EQ(std::stoi(ReadAll(dir / "expected.rc")), status);
    EXPECT_EQ(ReadAll(dir / "expected.err"), err.str());
    EXPECT_EQ(ReadAll(dir / "expected.out"), out.str());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenCase, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

} // namespace
