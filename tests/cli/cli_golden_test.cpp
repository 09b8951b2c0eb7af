// Runs varnik-cli's engine on every fixture pair of tests/fixtures/golden and
// tests/fixtures/cli and compares stdout byte for byte, stderr and the exit status, once on
// every fill path of the alignment this processor runs.

#include "core/align/AlignFill.h"
#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/FixtureCases.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <optional>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

using varnik::testing_support::CaseDirs;
using varnik::testing_support::CaseFolderName;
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

// Every fill path this processor runs: each case must come out the same on all of them.
std::vector<varnik::TFillPath> FillPaths() {
    std::vector<varnik::TFillPath> paths;
    for (const auto path : varnik::AllFillPaths) {
        if (varnik::FillPathSupported(path))
            paths.push_back(path);
    }
    return paths;
}

using TCase = std::tuple<std::string, varnik::TFillPath>;

std::string CaseName(const testing::TestParamInfo<TCase>& info) {
    const std::string name = CaseFolderName(std::get<0>(info.param));
    switch (std::get<1>(info.param)) {
    case varnik::TFillPath::Avx512:
        return name + "_avx512";
    case varnik::TFillPath::Avx2:
        return name + "_avx2";
    case varnik::TFillPath::WasmSimd:
        return name + "_wasm_simd";
    default:
        return name + "_scalar";
    }
}

class FixtureCase : public testing::TestWithParam<TCase> {
protected:
    void TearDown() override { varnik::ForceFillPath(std::nullopt); }
};

TEST_P(FixtureCase, MatchesExpectedOutput) {
    const fs::path dir = std::get<0>(GetParam());
    ASSERT_TRUE(varnik::ForceFillPath(std::get<1>(GetParam())));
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

INSTANTIATE_TEST_SUITE_P(Golden, FixtureCase,
                         testing::Combine(testing::ValuesIn(CaseDirs(VARNIK_GOLDEN_DIR)),
                                          testing::ValuesIn(FillPaths())),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Pairs, FixtureCase,
                         testing::Combine(testing::ValuesIn(CaseDirs(VARNIK_CLI_FIXTURE_DIR)),
                                          testing::ValuesIn(FillPaths())),
                         CaseName);

} // namespace
