// The options several commands share come from one group each: the same wrong value is
// answered with the same message and exit status by every command whose table has the option,
// and the message is the one a pair of event files gives.

#include "cli/CommandTable.h"
#include "tests/support/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace varnik::cli {
namespace {

using testing_support::RunCliCaptured;
using testing_support::TCliResult;

// What each command needs before its options are read; none of it is opened, as bad usage
// stops the command first.
const std::map<std::string, std::vector<std::string>> CommandStart = {
    {"", {"a.qvf", "b.qvf"}},
    {"check", {"check", "a.qvf"}},
    {"batch", {"batch", "--manifest", "study.csv"}},
    {"import", {"import", "sessions.csv", "--out", "study"}},
    {"timed", {"timed", "sessions.csv"}},
};

struct TCase {
    std::vector<std::string> Args; // last on the command line
    std::string Told;
};

const std::vector<TCase> Cases = {
    // analysis
    {{"--preset", "4"}, "--preset takes a whole number from 0 to 3, not '4'"},
    {{"--preset=-1"}, "--preset takes a whole number from 0 to 3, not '-1'"},
    // Given twice, the last counts: a wrong last value is refused.
    {{"--preset", "1", "--preset", "x"}, "--preset takes a whole number from 0 to 3, not 'x'"},
    {{"--preset"}, "--preset needs a number"},
    {{"--tie-rule", "5"}, "--tie-rule takes a whole number from 0 to 3, not '5'"},
    {{"--width", "12x"}, "--width takes a whole number from -2147483648 to 2147483647, not '12x'"},
    {{"--show-align=no"}, "show-align was given a disallowed flag override"},
    {{"--show-kappa-table=yes"}, "show-kappa-table was given a disallowed flag override"},
    {{"--show-dlp=1"}, "show-dlp was given a disallowed flag override"},
    // chance
    {{"--bootstrap", "50"}, "--bootstrap takes 0 (no interval) or at least 100 replicates, not 50"},
    {{"--confidence", "1"}, "--confidence takes a number between 0 and 1, not '1'"},
    {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
    {{"--null", "x"}, "--null takes a whole number from 0 to 1000000, not 'x'"},
    {{"--bootstrap-unit", "pair"}, "--bootstrap-unit takes segment or session, not 'pair'"},
    // report
    {{"--report-dir", ""}, "--report-dir needs a folder name"},
    {{"--report-dir"}, "--report-dir needs a name"},
    {{"--notes", ""}, "--notes needs a file name"},
    // the tolerance of timed data
    {{"--tolerance", "-1"}, "'-1' is not a tolerance in seconds"},
    {{"--tolerance", "2,5"}, "'2,5' is not a tolerance in seconds (decimals take a point: 2.5)"},
    {{"--tolerance"}, "--tolerance needs a value"},
    // import selectors
    {{"--state-events", "middle"}, "--state-events takes start or start-stop, not 'middle'"},
    {{"--pair-by", "video"}, "--pair-by takes media, not 'video'"},
    {{"--with-modifiers=yes"}, "with-modifiers was given a disallowed flag override"},
    {{"--observation"}, "--observation needs a name"},
};

bool Takes(const TCommand& command, const std::string& option) {
    const std::vector<std::string> names = CommandOptionNames(command);
    return std::find(names.begin(), names.end(), option) != names.end();
}

TEST(SharedOptions, SameMistakeSameAnswerInEveryCommand) {
    for (const TCase& c : Cases) {
        const std::string option = c.Args.front().substr(0, c.Args.front().find('='));
        int commands = 0;
        for (const TCommand& command : Commands()) {
            if (!Takes(command, option))
                continue;
            const std::string name(command.Name);
            SCOPED_TRACE("varnik-cli " + name + " ... " + c.Args.front());
            ASSERT_EQ(1u, CommandStart.count(name)) << "no start for the command";
            std::vector<std::string> args = CommandStart.at(name);
            args.insert(args.end(), c.Args.begin(), c.Args.end());
            const TCliResult run = RunCliCaptured(args);
            const std::string program = name.empty() ? "varnik-cli" : "varnik-cli " + name;
            EXPECT_EQ(2, run.Status);
            EXPECT_EQ("", run.Out);
            EXPECT_EQ(program + ": " + c.Told + "\nTry '" + program + " --help'.\n", run.Err);
            ++commands;
        }
        // A case of one command alone says nothing about sharing.
        EXPECT_GE(commands, 2) << option;
    }
}

// Every command answers --help on standard output in the one layout: its usage line first,
// then "Options:" with --help among them.
TEST(SharedOptions, EveryCommandAnswersHelpInOneLayout) {
    for (const TCommand& command : Commands()) {
        const std::string name(command.Name);
        SCOPED_TRACE("varnik-cli " + name);
        std::vector<std::string> args;
        if (!name.empty())
            args.push_back(name);
        args.push_back("--help");
        const TCliResult run = RunCliCaptured(args);
        EXPECT_EQ(0, run.Status);
        EXPECT_EQ("", run.Err);
        EXPECT_EQ(0u, run.Out.rfind("Usage: " + std::string(command.Usage) + "\n", 0)) << run.Out;
        EXPECT_NE(std::string::npos,
                  run.Out.find("\nOptions:\n  --help              show this text\n"))
            << run.Out;
    }
}

} // namespace
} // namespace varnik::cli
