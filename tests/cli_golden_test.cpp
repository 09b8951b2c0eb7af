// Runs varnik-cli's engine on every fixture pair of tests/fixtures/golden and
// tests/fixtures/cli and compares stdout byte for byte, stderr and the exit status.

#include "support/CliRun.h"
#include "support/FileText.h"
#include "support/FixtureCases.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using varnik::testing_support::CaseDirs;
using varnik::testing_support::CaseName;
using varnik::testing_support::ReadText;
using varnik::testing_support::RunCliCaptured;
using varnik::testing_support::TCliResult;
using varnik::testing_support::TWorkingFolder;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class FixtureCase : public testing::TestWithParam<std::string> {};

TEST_P(FixtureCase, MatchesExpectedOutput) {
    const fs::path dir = GetParam();
    std::vector<std::string> args = Words(ReadText(dir / "args"));
    args.push_back("file1.qvf");
    args.push_back("file2.qvf");

    TCliResult run;
    {
        // A refused pair's stderr points at its first problem by file name.
        const TWorkingFolder inCase(dir);
        run = RunCliCaptured(args);
    }

    EXPECT_EQ(std::stoi(ReadText(dir / "expected.rc")), run.Status);
    EXPECT_EQ(ReadText(dir / "expected.err"), run.Err);
    EXPECT_EQ(ReadText(dir / "expected.out"), run.Out);
}

INSTANTIATE_TEST_SUITE_P(Golden, FixtureCase, testing::ValuesIn(CaseDirs(VARNIK_GOLDEN_DIR)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Pairs, FixtureCase, testing::ValuesIn(CaseDirs(VARNIK_CLI_FIXTURE_DIR)),
                         CaseName);

} // namespace
