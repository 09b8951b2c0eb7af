// varnik-cli through RunCli: bad usage, unreadable files, --help and --version, the decimal
// separator. The fixture pairs of tests/fixtures/cli run in cli_fixture_cases_test.

#include "tests/support/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace varnik::cli {
namespace {

const fs::path FixtureRoot = VARNIK_CLI_FIXTURE_DIR;

using testing_support::RunCliCaptured;
using testing_support::TCliResult;

// The tests below that read a real pair all use kappa-worked-example, so a change to its codes
// moves the kappa, the gaps and the wrapped rows they expect.
std::string Fixture(const char* name, const char* file) {
    return (FixtureRoot / name / file).string();
}

TEST(VarnikCli, BadUsageGivesStatusTwo) {
    const std::string a = Fixture("kappa-worked-example", "file1.qvf");
    const std::string b = Fixture("kappa-worked-example", "file2.qvf");
    // The file arguments are good ones, so only the usage can be at fault: too few or too many
    // files, an unknown option, a value out of range or not a number, a value missing at the end,
    // a flag given a value. "12x" shows that digits with a tail are refused too.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {a},
        {a, b, a},
        {"--bogus", a, b},
        {"--preset", "4", a, b},
        {"--preset", "x", a, b},
        {"--preset=-1", a, b},
        {"--tie-rule", "-1", a, b},
        {"--tie-rule=4", a, b},
        {"--width", "12x", a, b},
        {a, b, "--preset"},
        {"--show-align=yes", a, b},
    };
    for (const auto& args : cases) {
        // Brackets keep the argument boundaries visible: [--preset][4] is a different command line
        // from [--preset=4].
        std::string shown;
        for (const std::string& arg : args)
            shown += "[" + arg + "]";
        SCOPED_TRACE(shown);
        const TCliResult result = RunCliCaptured(args);
        EXPECT_EQ(2, result.Status);
        EXPECT_EQ("", result.Out);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; a message further in gives npos.
        EXPECT_EQ(0u, result.Err.rfind("varnik-cli: ", 0)) << result.Err;
    }
}

TEST(VarnikCli, UnreadableFileGivesStatusTwoWithItsNameAndTheReason) {
    const std::string good = Fixture("kappa-worked-example", "file1.qvf");
    const std::string missing = (FixtureRoot / "no-such-file.qvf").string();
    const std::string folder = (FixtureRoot / "kappa-worked-example").string();
    struct {
        std::vector<std::string> args;
        std::string name;
        std::string reason;
    } const rows[] = {
        {{missing, good}, missing, "No such file or directory"},
        {{good, missing}, missing, "No such file or directory"},
        {{good, folder}, folder, "Is a directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1]);
        const TCliResult result = RunCliCaptured(row.args);
        EXPECT_EQ(2, result.Status);
        EXPECT_EQ("", result.Out);
        EXPECT_NE(std::string::npos, result.Err.find(row.name)) << result.Err;
        EXPECT_NE(std::string::npos, result.Err.find(row.reason)) << result.Err;
        // One newline means one message, so a second complaint about the same run fails here.
        EXPECT_EQ(1, std::count(result.Err.begin(), result.Err.end(), '\n')) << result.Err;
    }
}

TEST(VarnikCli, HelpAndVersion) {
    const TCliResult help = RunCliCaptured({"--help"});
    EXPECT_EQ(0, help.Status);
    EXPECT_EQ(0u, help.Out.rfind("Usage: varnik-cli [options] FILE1 FILE2\n", 0));
    for (const char* option : {"--preset N", "--tie-rule N", "--width N", "--show-align",
                               "--show-dlp", "--show-kappa-table", "--help", "--version"})
        EXPECT_NE(std::string::npos, help.Out.find(option)) << option;
    EXPECT_EQ("", help.Err);

    const TCliResult version = RunCliCaptured({"--version"});
    EXPECT_EQ(0, version.Status);
    // Only the prefix and the closing newline are pinned, so a new version number leaves the test
    // alone.
    EXPECT_EQ(0u, version.Out.rfind("varnik-cli ", 0));
    EXPECT_EQ('\n', version.Out.back());
    EXPECT_EQ("", version.Err);
}

// The last argument replaces the separator, which turns the 0.55 of this pair into 0,55.
TEST(VarnikCli, KappaUsesTheDecimalSeparatorHandedIn) {
    const TCliResult result = RunCliCaptured({Fixture("kappa-worked-example", "file1.qvf"),
                                              Fixture("kappa-worked-example", "file2.qvf")},
                                             ",");
    EXPECT_EQ(0, result.Status);
    EXPECT_NE(std::string::npos, result.Out.find("\nKappa = 0,55\n")) << result.Out;
}

TEST(VarnikCli, OptionsReachTheRun) {
    const std::string a = Fixture("kappa-worked-example", "file1.qvf");
    const std::string b = Fixture("kappa-worked-example", "file2.qvf");
    const TCliResult plain = RunCliCaptured({a, b});
    const TCliResult matrices = RunCliCaptured({"--show-dlp", a, b});
    EXPECT_EQ(0u, matrices.Out.rfind("D matrix\n", 0));
    // The run without the option must not print the word at all, which ties the matrices to
    // --show-dlp.
    EXPECT_EQ(std::string::npos, plain.Out.find("matrix"));
    // Preset 3 never substitutes: the second pair (A against B) becomes two gaps.
    const TCliResult preset3 =
        RunCliCaptured({"--preset", "3", "--tie-rule=3", "--show-align", a, b});
    EXPECT_NE(std::string::npos, preset3.Out.find("\nA-\n  \n-B\nLCS = 0\nGLD = 2\n"))
        << preset3.Out;
    const TCliResult narrow = RunCliCaptured({"--width", "4", "--show-align", a, b});
    // At width 4 a block is four codes, four match bars and four codes; the fourth line already
    // belongs to the next block, with no blank line between.
    EXPECT_NE(std::string::npos, narrow.Out.find("\nAAAA\n||||\nAAAA\nAAAA\n"));
}

// The option tables drive --help; the man page is written by hand, so every option a table
// has must be found there too.
TEST(VarnikCli, EveryOptionOfEveryCommandIsInTheManPage) {
    std::ifstream file(VARNIK_CLI_MAN_PAGE);
    ASSERT_TRUE(file) << VARNIK_CLI_MAN_PAGE;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string page((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"check", "--help"},
          std::vector<std::string>{"batch", "--help"}}) {
        const TCliResult result = RunCliCaptured(help);
        ASSERT_EQ(0, result.Status);
        std::istringstream lines(result.Out);
        int options = 0;
        for (std::string line; std::getline(lines, line);) {
            // Options are recognised by the layout of the help text, two spaces and then the
            // dashes; other lines are skipped.
            if (line.rfind("  --", 0) != 0)
                continue;
            // For "  --width N" the next space is at 9, so 9 - 2 = 7 characters give "--width".
            // With no space after the name, the count stays huge and substr stops at the end of
            // the line.
            const std::string name = line.substr(2, line.find(' ', 2) - 2);
            std::string roff;
            // The page is searched as roff source, where --show-dlp is spelled \-\-show\-dlp.
            for (char c : name)
                roff += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(std::string::npos, page.find(roff)) << help.front() << ": " << name;
            ++options;
        }
        // If the help layout changed, the loop could match no line and pass without checking
        // anything; this count prevents that.
        EXPECT_GT(options, 0) << help.front();
    }
}

} // namespace
} // namespace varnik::cli
