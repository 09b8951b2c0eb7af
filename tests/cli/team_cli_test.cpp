// varnik-cli with three or more event files: the team's lines, its refusals, its report folder
// (checked against the schema) and the reference mode; the two-file call is the golden tests'.

#include "tests/support/CliRun.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace varnik {
namespace {

using testing_support::RunCliCaptured;

// Each test hands an argument list to RunCliCaptured and judges the Status, Out and Err that come
// back. Tests that ask for a report folder make their own TTemporaryFolder and read the files back
// through ReadText and ReadJson, so they share only constant fixture paths. The last test compares
// two sets of key paths, one walked out of a written report by CollectKeys, the other taken from
// the documentation by DocumentedTeamKeys.
const std::string TeamDir = VARNIK_TEAM_FIXTURE_DIR;

// Takes the bare name, "ann" for ann.qvf. The output and --reference use the file name alone,
// while a refusal names the full path built here.
std::string Observer(const std::string& name) {
    return TeamDir + "/four/" + name + ".qvf";
}

// Binary mode keeps line endings as written. A file that cannot be opened reads as empty text,
// which then makes ReadJson throw or Lines return 0.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

nlohmann::json ReadJson(const std::filesystem::path& path) {
    return nlohmann::json::parse(ReadText(path));
}

// Counts newlines, so a last line without one is not counted: "a\nb" gives 1.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(TeamCli, ThreeFilesWriteTheTeamsLines) {
    for (const std::string separator : {".", ","}) {
        const auto result = RunCliCaptured(
            {Observer("ann"), Observer("ben"), Observer("cal"), "--bootstrap", "200"}, separator);
        EXPECT_EQ(0, result.Status) << result.Err;
        EXPECT_EQ("", result.Err);
        // rfind from position 0 can match only at the start, so 0 means the output begins with
        // this line.
        EXPECT_EQ(0u, result.Out.rfind("Observers\tann.qvf, ben.qvf, cal.qvf\n", 0));
        // The newline before and the tab after pin the whole field: 0.781 would not match.
        EXPECT_NE(std::string::npos, result.Out.find("\nann.qvf\tben.qvf\t0" + separator + "78\t"));
        EXPECT_NE(std::string::npos, result.Out.find("\nTeam kappa = "));
        EXPECT_NE(std::string::npos, result.Out.find("\nMean of pairwise kappas = "));
    }
}

// A file that does not match the others stops the team as it stops the pair, naming the pair,
// with the pair's message and the problem behind it.
TEST(TeamCli, ARefusedPairStopsTheTeam) {
    // Ann and ben do match each other, so the first pair to fail is ann with this third file.
    const std::string odd = TeamDir + "/mismatch/other-codes.qvf";
    const auto result = RunCliCaptured({Observer("ann"), Observer("ben"), odd});
    EXPECT_EQ(1, result.Status);
    EXPECT_EQ("", result.Out);
    EXPECT_EQ(0u, result.Err.rfind("In the pair " + Observer("ann") + " and " + odd +
                                       ":\nCodes in 1st and 2nd files don't match.\n",
                                   0))
        << result.Err;
    EXPECT_NE(std::string::npos, result.Err.find("error: "));
}

TEST(TeamCli, BadTeamUsageGivesStatusTwo) {
    // In turn: "-" in place of a file, the same file twice, a reference that is none of the
    // observers, and a reference with only two files. These give 2, where a refused pair gives 1.
    const std::vector<std::vector<std::string>> cases = {
        {Observer("ann"), Observer("ben"), "-"},
        {Observer("ann"), Observer("ben"), Observer("ben")},
        {Observer("ann"), Observer("ben"), Observer("cal"), "--reference", "nobody.qvf"},
        {Observer("ann"), Observer("ben"), "--reference", "ann.qvf"},
    };
    for (const auto& args : cases) {
        const auto result = RunCliCaptured(args);
        EXPECT_EQ(2, result.Status) << args.back();
        EXPECT_EQ("", result.Out);
        EXPECT_EQ(0u, result.Err.rfind("varnik-cli: ", 0)) << result.Err;
    }
}

// The report folder: report.json in the schema, its pairs those of the pairs' own reports,
// one CSV row per pair and per observer.
TEST(TeamCli, ReportFolderHoldsTheTeamAndEveryPair) {
    testing_support::TTemporaryFolder folder;
    const std::vector<std::string> observers = {"ann", "ben", "cal", "dee"};
    for (const bool reference : {false, true}) {
        const auto team = folder.Path / (reference ? "reference" : "team");
        std::vector<std::string> args = {"--report-dir", team.string(), "--bootstrap", "300"};
        for (const std::string& name : observers)
            args.push_back(Observer(name));
        if (reference) {
            args.push_back("--reference");
            args.push_back("cal.qvf");
        }
        const auto result = RunCliCaptured(args);
        ASSERT_EQ(0, result.Status) << result.Err;
        const nlohmann::json json = ReadJson(team / "report.json");
        const nlohmann::json& pairs = json["team"]["pairs"];
        // Four observers make 4 * 3 / 2 = 6 pairs; with cal as the reference, only the 3 pairs
        // that include cal.
        ASSERT_EQ(reference ? 3u : 6u, pairs.size());
        // The extra line is the header, so 6 pairs need 7 newlines, the last row's included.
        EXPECT_EQ(pairs.size() + 1, Lines(ReadText(team / "pairs.csv")));
        EXPECT_EQ(observers.size() + 1, Lines(ReadText(team / "observers.csv")));
        EXPECT_EQ(observers.size(), json["files"].size());
        // A default-constructed json is null, the value expected when no reference is given.
        EXPECT_EQ(reference ? nlohmann::json("cal.qvf") : nlohmann::json(),
                  json["team"]["reference"]);
        for (const nlohmann::json& pair : pairs) {
            // Every pair writes to this same folder, so its report has to be read before the next
            // run.
            const auto own = folder.Path / "pair";
            const std::string first = pair["observer1"];
            const std::string second = pair["observer2"];
            // The replicate count must equal the team's 300, since the intervals are compared
            // exactly. The observer names already end in .qvf, so Observer would add the extension
            // twice.
            const auto alone =
                RunCliCaptured({"--report-dir", own.string(), "--bootstrap", "300",
                                TeamDir + "/four/" + first, TeamDir + "/four/" + second});
            ASSERT_EQ(0, alone.Status) << alone.Err;
            const nlohmann::json pairJson = ReadJson(own / "report.json");
            EXPECT_EQ(pairJson["kappa"], pair["kappa"]) << first << " " << second;
            EXPECT_EQ(pairJson["ci"], pair["ci"]);
            EXPECT_EQ(pairJson["null"], pair["null"]);
            EXPECT_EQ(pairJson["n"], pair["n"]);
        }
        const std::string page = ReadText(team / "report.html");
        EXPECT_NE(std::string::npos, page.find("<table class=\"heat\">"));
        EXPECT_NE(std::string::npos, page.find("Leave one observer out"));
    }
    // By now the folder holds the team's report, the reference report and the last pair's.
    testing_support::ExpectReportsMatchSchema(folder.Path);
}

// Every key path under "team": "team.a", "team.a[].b" for objects inside arrays; an interval
// or a null is the report's own object, documented with the report's keys.
void CollectKeys(const nlohmann::json& value, const std::string& path,
                 std::set<std::string>& keys) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            // Inserted before the check below, so "ci" itself must be documented though its
            // contents are not followed.
            keys.insert(path + "." + key);
            if (key != "ci" && key != "mean_pairwise_ci" && key != "null")
                CollectKeys(item, path + "." + key, keys);
        }
    } else if (value.is_array()) {
        // Every element is visited and the set merges repeats, so a key found in just one element
        // still counts. Numbers, strings and nested arrays add nothing.
        for (const nlohmann::json& item : value)
            if (item.is_object())
                CollectKeys(item, path + "[]", keys);
    }
}

// The rows "| `team...` |" of docs/team.md.
std::set<std::string> DocumentedTeamKeys() {
    std::istringstream lines(ReadText(VARNIK_TEAM_DOC));
    // The capture drops the backticks: a row for `team.pairs[].kappa` yields team.pairs[].kappa.
    // Upper-case letters or hyphens in a key would keep its row from matching.
    static const std::regex row(R"(^\| `(team[a-z0-9_.\[\]]*)` \|)");
    std::set<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, row))
            keys.insert(match[1]);
    }
    return keys;
}

TEST(TeamCli, TeamKeysAreTheDocumentedOnes) {
    testing_support::TTemporaryFolder folder;
    const auto result = RunCliCaptured({"--report-dir", folder.Path.string(), "--bootstrap", "100",
                                        Observer("ann"), Observer("ben"), Observer("cal")});
    ASSERT_EQ(0, result.Status) << result.Err;
    std::set<std::string> written;
    CollectKeys(ReadJson(folder.Path / "report.json")["team"], "team", written);
    // Equality works both ways: a written key without a row fails, and so does a row whose key is
    // not written. CollectKeys never adds the bare "team", so a row for it would fail too.
    EXPECT_EQ(DocumentedTeamKeys(), written);
}

} // namespace
} // namespace varnik
