// varnik-cli timed: the worked example of docs/timed.md read from a tidy table (the Notes
// lines, the figures and the scan, with the user's decimal separator), the report folder,
// the tolerance lists, and what it refuses.

#include "cli/CliApp.h"
#include "cli/TimedCommand.h"
#include "core/io/RtfWriter.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace varnik::cli {
namespace {

// Runs the timed subcommand in process and checks exit status, stdout, stderr and the files it
// writes. RunVarnik hands the arguments to RunCli and collects both streams as strings. The first
// three tests read the same fixture table, and the figures they expect agree with one another: the
// printed scan, report.json and the page describe the same two sessions. The tolerance list parser
// is also called directly, and the last test pins the exit status and the start of each message
// for refused input.
const std::string Example = std::string(VARNIK_TIMED_FIXTURE_DIR) + "/worked-example.csv";

struct TCliOutcome {
    int Status;
    std::string Out;
    std::string Err;
};

// The separator is the one RunCli uses for decimals: the default gives 0.55 where the worked
// example asks for 0,55.
TCliOutcome RunVarnik(const std::vector<std::string>& args, const std::string& separator = ".") {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCli(args, out, err, separator);
    return {status, out.str(), err.str()};
}

TEST(TimedCommand, WorkedExampleFromATidyTable) {
    const TCliOutcome run = RunVarnik(
        {"timed", Example, "--show-align", "--show-kappa-table", "--tolerance-scan", "2,1,0"}, ",");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "Note: --tolerance-scan 2,1,0 scans 3 tolerances (a comma separates them; "
                       "decimals take a point).\n");
    EXPECT_EQ(run.Out, "\n"
                       "Alignment <one>.1.<one>\n"
                       "ABA-A\n"
                       "|:|  \n"
                       "AAAA-\n"
                       "LCS = 3\n"
                       "GLD = 5\n"
                       "\n"
                       "Alignment <two>.1.<two>\n"
                       "BABABABABABABABAABA\n"
                       "||||||||||||||||:: \n"
                       "BABABABABABABABABA-\n"
                       "LCS = 18\n"
                       "GLD = 4\n"
                       "\n"
                       "Agreement matrix\n"
                       " \t-\tA\tB\n"
                       "-\t0\t1\t0\n"
                       "A\t2\t10\t1\n"
                       "B\t0\t2\t8\n"
                       "Kappa = 0,55\n"
                       "\n"
                       "Paired within 2,000 s: 42 of 45 events (0,933)\n"
                       "Onset difference of paired events: median 0,000 s, 95th percentile "
                       "0,500 s\n"
                       "\n"
                       "Tolerance scan\n"
                       "T\tkappa\tpairs\tpaired\n"
                       "2,000\t0,55\t21\t0,933\n"
                       "1,000\t0,46\t20\t0,889\n"
                       "0,000\t0,38\t17\t0,756\n");
}

// A tolerance of -0 is 0 and shown so; under a decimal comma a scan of "2,5" is two
// tolerances, and the command says so, while a point makes it one.
TEST(TimedCommand, ToleranceTextsReadAsTheyAreMeant) {
    const TCliOutcome zero = RunVarnik({"timed", Example, "--tolerance", "-0"});
    EXPECT_EQ(zero.Status, 0) << zero.Err;
    EXPECT_NE(zero.Out.find("\nPaired within 0.000 s: "), std::string::npos) << zero.Out;
    const TCliOutcome two = RunVarnik({"timed", Example, "--tolerance-scan", "2,5"}, ",");
    EXPECT_EQ(two.Status, 0) << two.Err;
    EXPECT_EQ(two.Err, "Note: --tolerance-scan 2,5 scans 2 tolerances (a comma separates them; "
                       "decimals take a point).\n");
    EXPECT_NE(two.Out.find("\n2,000\t"), std::string::npos) << two.Out;
    EXPECT_NE(two.Out.find("\n5,000\t"), std::string::npos) << two.Out;
    const TCliOutcome one = RunVarnik({"timed", Example, "--tolerance-scan", "2.5"}, ",");
    EXPECT_EQ(one.Err, "");
    EXPECT_NE(one.Out.find("\n2,500\t"), std::string::npos) << one.Out;
    EXPECT_EQ(RunVarnik({"timed", Example, "--tolerance-scan", "2,5"}).Err, "")
        << "a point locale reads a list";
}

TEST(TimedCommand, ToleranceDecidesWhatPairs) {
    // At 1.9 s the A at 8.0 s and the A at 10.0 s are no longer a pair.
    const TCliOutcome run = RunVarnik({"timed", Example, "--tolerance", "1.9"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // At the 2 s of the worked example the sessions give 3 and 5, and 18 and 4, so these two lines
    // can come only from the shorter tolerance.
    EXPECT_NE(run.Out.find("LCS = 2\nGLD = 9\n"), std::string::npos) << run.Out;
}

// The tolerance as the "Paired within" line writes it: whole at any size (a fixed buffer once
// left the rest of 1e60 as stack bytes) and a zero without a sign.
TEST(TimedCommand, PairedWithinWritesAnyToleranceWhole) {
    // 1e300 exactly, as the double holds it.
    const std::string e300 =
        "1000000000000000052504760255204420248704468581108159154915854115511802"
        "4579889081957863713750804478640437044438328838781769425232353604305756"
        "4479218478670698284838720092657580373783023379478809005936895323497079"
        "9945081119038967640880074652742780142494579258788820056842838115669472"
        "196386865459400540160";
    const struct {
        const char* Tolerance;
        std::string Shown;
    } cases[] = {
        {"1e60", "999999999999999949387135297074018866963645011013410073083904.000"},
        {"1e300", e300 + ".000"},
        {"-0", "0.000"},
        {"2", "2.000"},
    };
    for (const auto& c : cases) {
        const TCliOutcome run = RunVarnik({"timed", Example, "--tolerance", c.Tolerance});
        ASSERT_EQ(run.Status, 0) << c.Tolerance << ": " << run.Err;
        const std::size_t line = run.Out.find("Paired within ");
        ASSERT_NE(line, std::string::npos) << run.Out;
        const std::size_t end = run.Out.find(" s: ", line);
        EXPECT_EQ(c.Shown, run.Out.substr(line + 14, end - line - 14)) << c.Tolerance;
    }
}

TEST(TimedCommand, WritesTheReportFolder) {
    testing_support::TTemporaryFolder folder;
    const std::string dir = (folder.Path / "report").string();
    const TCliOutcome run = RunVarnik({"timed", Example, "--report-dir", dir, "--tolerance-scan",
                                       "0:2:1", "--bootstrap", "200", "--null", "20"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::ifstream in(dir + "/report.json");
    const nlohmann::json json = nlohmann::json::parse(in);
    // A timed report has the timed sections instead of a pair's segments.
    EXPECT_FALSE(json.contains("segments"));
    EXPECT_EQ(json["parameters"]["tolerance_seconds"], 2.0);
    EXPECT_EQ(json["kappa_text"], "0.55");
    EXPECT_EQ(json["observed_disagreements"], 6.0);
    EXPECT_EQ(json["onsets"]["paired_events"], 42);
    EXPECT_EQ(json["sessions"].size(), 2u);
    EXPECT_EQ(json["sessions"][0]["gld"], 5);
    EXPECT_EQ(json["matrix"]["counts"][1], nlohmann::json({2, 10, 1}));
    EXPECT_EQ(json["tolerance_scan"].size(), 3u);
    EXPECT_EQ(json["tolerance_scan"][2]["pairs"], 21);
    EXPECT_EQ(json["ci"]["unit"], "session");
    // The seed also as text, and the caveat of an interval over fewer than 40 sessions: the
    // jackknife-t, which draws no replicates.
    EXPECT_EQ(json["ci"]["seed_text"], "1");
    EXPECT_EQ(json["ci"]["caveats"].size(), 1u);
    EXPECT_EQ(json["ci"]["method"], "jackknife-t");
    EXPECT_EQ(json["ci"]["replicates"], 0);
    // Two sessions have one derangement: each observer 1 against the other's observer 2.
    EXPECT_EQ(json["null"]["replicates"], 20);
    EXPECT_EQ(json["null"]["partners"], "session");

    std::ifstream page(dir + "/report.html");
    const std::string html((std::istreambuf_iterator<char>(page)), {});
    std::size_t timelines = 0;
    for (std::size_t at = html.find("class=\"strip\""); at != std::string::npos;
         at = html.find("class=\"strip\"", at + 1))
        ++timelines;
    EXPECT_EQ(timelines, 2u);
    EXPECT_NE(html.find("class=\"u\""), std::string::npos);  // unpaired events shown
    EXPECT_NE(html.find("class=\"s\""), std::string::npos);  // substitutions shown
    EXPECT_NE(html.find(">0:30</span>"), std::string::npos); // the axis of session two
    testing_support::ExpectReportsMatchSchema(dir);
}

// --notes as for a pair: the Notes lines on standard output (up to the kappa line; the onset
// figures that follow are not Notes) saved as the desktop program's Rich Text Format file.
TEST(TimedCommand, SavesTheNotesAsRichText) {
    testing_support::TTemporaryFolder folder;
    const std::string notes = (folder.Path / "notes.rtf").string();
    const TCliOutcome run =
        RunVarnik({"timed", Example, "--show-align", "--show-kappa-table", "--notes", notes});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::vector<std::string> lines;
    std::istringstream out(run.Out);
    for (std::string line; std::getline(out, line);) {
        lines.push_back(line);
        if (line.rfind("Kappa = ", 0) == 0)
            break;
    }
    ASSERT_EQ(lines.back(), "Kappa = 0.55");
    std::ifstream file(notes, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(written, NotesToRtf(lines));

    // A Notes file that cannot be written fails the run after it, as for a pair.
    const std::string nowhere = (folder.Path / "missing" / "notes.rtf").string();
    const TCliOutcome refused = RunVarnik({"timed", Example, "--notes", nowhere});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Out.find("\nKappa = 0.55\n"), std::string::npos) << refused.Out;
    EXPECT_EQ(refused.Err.rfind("Cannot create file \"" + nowhere + "\".", 0), 0u) << refused.Err;
}

// A BORIS project whose ethogram declares behaviours Used0..Used2 and Unused003.. up to
// behaviours in all; two observations of one video by two coders use the first three.
std::string EthogramProject(int behaviours) {
    nlohmann::json ethogram = nlohmann::json::object();
    for (int b = 0; b < behaviours; ++b) {
        std::string name = b < 3 ? "Used" : "Unused00";
        name += std::to_string(b);
        ethogram[std::to_string(b)] = {{"type", "Point event"}, {"key", ""},
                                       {"code", name},          {"description", ""},
                                       {"category", ""},        {"modifiers", ""}};
    }
    const auto observation = [](const nlohmann::json& events) {
        return nlohmann::json{{"file", {{"1", {"visit.mp4"}}}},
                              {"type", "MEDIA"},
                              {"description", ""},
                              {"time offset", 0.0},
                              {"events", events}};
    };
    const nlohmann::json first = {{1.0, "", "Used0", "", ""},
                                  {4.0, "", "Used1", "", ""},
                                  {8.0, "", "Used2", "", ""},
                                  {12.0, "", "Used0", "", ""}};
    const nlohmann::json second = {{1.5, "", "Used0", "", ""},
                                   {4.2, "", "Used2", "", ""},
                                   {8.1, "", "Used2", "", ""},
                                   {20.0, "", "Used1", "", ""}};
    const nlohmann::json project = {
        {"project_name", "ethogram"},
        {"project_format_version", "7.0"},
        {"subjects_conf", nlohmann::json::object()},
        {"behaviors_conf", ethogram},
        {"observations", {{"visit Ana", observation(first)}, {"visit Ben", observation(second)}}}};
    return project.dump(1);
}

nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

TEST(TimedCommand, ALargeEthogramGivesTheFiguresOfTheBehavioursUsed) {
    testing_support::TTemporaryFolder folder;
    std::vector<TCliOutcome> runs;
    for (int behaviours : {104, 3}) {
        const std::string name = "ethogram" + std::to_string(behaviours);
        std::ofstream(folder.Path / (name + ".boris")) << EthogramProject(behaviours);
        runs.push_back(RunVarnik({"timed", (folder.Path / (name + ".boris")).string(),
                                  "--report-dir", (folder.Path / name).string()}));
        ASSERT_EQ(runs.back().Status, 0) << runs.back().Err;
    }
    EXPECT_EQ(runs[0].Out, runs[1].Out);
    EXPECT_NE(runs[0].Out.find("Kappa = 0.26"), std::string::npos) << runs[0].Out;
    nlohmann::json large = ReadJson(folder.Path / "ethogram104" / "report.json");
    nlohmann::json small = ReadJson(folder.Path / "ethogram3" / "report.json");
    EXPECT_EQ(large["matrix"]["codes"], nlohmann::json({"-", "Used0", "Used1", "Used2"}));
    // The sources differ (the ethogram's size); every figure is the same.
    large.erase("files");
    small.erase("files");
    EXPECT_EQ(large, small);
}

// Forty codes of a tidy table, every fourth confused with the next: aligned and reported.
TEST(TimedCommand, FortyCodesAreRunAndReported) {
    testing_support::TTemporaryFolder folder;
    const std::string forty = std::string(VARNIK_TIMED_FIXTURE_DIR) + "/forty-codes.csv";
    const std::string dir = (folder.Path / "report").string();
    const TCliOutcome run = RunVarnik({"timed", forty, "--show-kappa-table", "--report-dir", dir});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("LCS = 40\nGLD = 10\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Kappa = "), std::string::npos) << run.Out;
    const nlohmann::json json = ReadJson(std::filesystem::path(dir) / "report.json");
    EXPECT_EQ(json["matrix"]["counts"].size(), 41u);
    EXPECT_EQ(json["agreements"], 30);
    EXPECT_EQ(json["codes"].size(), 40u);
}

// Every pair one and the same code: no kappa line, the reason said, and the report written
// as batch writes it for the same pair.
TEST(TimedCommand, ZeroOverZeroKappaSaysWhyAndWritesTheReport) {
    const std::string same = std::string(VARNIK_TIMED_FIXTURE_DIR) + "/batch/same.csv";
    testing_support::TTemporaryFolder folder;
    const std::string dir = (folder.Path / "report").string();
    for (const bool withReport : {false, true}) {
        std::vector<std::string> args{"timed", same};
        if (withReport)
            args.insert(args.end(), {"--report-dir", dir});
        const TCliOutcome run = RunVarnik(args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "LCS = 2\nGLD = 0\nLCS = 1\nGLD = 0\n");
        EXPECT_EQ(run.Err, "Invalid floating point operation.\n"
                           "Kappa 0/0: every aligned pair matches one and the same code.\n");
    }
    const nlohmann::json json = ReadJson(std::filesystem::path(dir) / "report.json");
    EXPECT_EQ(json["kappa"], nullptr);
    EXPECT_EQ(json["kappa_undefined_reason"], "Invalid floating point operation");
    EXPECT_EQ(json["agreements"], 3);
    EXPECT_EQ(json["sessions"].size(), 2u);
    EXPECT_EQ(json["null"]["replicates"], 200);
}

TEST(TimedCommand, ToleranceLists) {
    struct TCase {
        std::string Text;
        std::vector<double> Expected; // empty: refused
    };
    // A part is a number or from:to:step with both ends included, and parts keep their order and
    // repeats, so 1,0:1:0.5 gives 1 twice. 0,5 is two tolerances, not a half. In 0:0.3:0.1 the
    // last value lies a rounding error above 0.3 and still belongs. Refused are a negative value,
    // a range running down, a zero step, a range of 2001 values, one without a step, an empty text
    // and a letter.
    const std::vector<TCase> cases{
        {"2", {2}},
        {"0.5,1,2", {0.5, 1, 2}},
        {"0:1:0.25", {0, 0.25, 0.5, 0.75, 1}},
        {"0:0.3:0.1", {0, 0.1, 0.2, 0.30000000000000004}},
        {"1,0:1:0.5", {1, 0, 0.5, 1}},
        {"0,5", {0, 5}},
        {"-1", {}},
        {"1:0:0.5", {}},
        {"0:1:0", {}},
        {"0:2000:1", {}},
        {"1:2", {}},
        {"", {}},
        {"a", {}},
    };
    for (const TCase& c : cases) {
        std::string error;
        const auto got = ParseToleranceList(c.Text, error);
        if (c.Expected.empty()) {
            EXPECT_FALSE(got.has_value()) << c.Text;
            EXPECT_FALSE(error.empty()) << c.Text;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.Text << ": " << error;
        ASSERT_EQ(got->size(), c.Expected.size()) << c.Text;
        for (std::size_t k = 0; k < got->size(); ++k)
            EXPECT_DOUBLE_EQ((*got)[k], c.Expected[k]) << c.Text;
    }
}

TEST(TimedCommand, RefusesBadUsageAndBadSources) {
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string ErrStart;
    };
    testing_support::TTemporaryFolder folder;
    const std::string broken = (folder.Path / "broken.csv").string();
    std::ofstream(broken) << "session,observer,onset,code\ns,a,zero,A\ns,b,1,A\n";
    const std::vector<TCase> cases{
        {{"timed", Example, "--tolerance", "2,5"},
         2,
         "varnik-cli timed: '2,5' is not a tolerance in seconds (decimals take a point: 2.5)\n"},
        {{"timed", Example, "--tolerance", "-1"}, 2, "varnik-cli timed: '-1' is not"},
        {{"timed", Example, "--tolerance-scan", "1:0:1"}, 2, "varnik-cli timed: '1:0:1'"},
        {{"timed", Example, "--preset", "4"}, 2, "varnik-cli timed: --preset"},
        {{"timed", Example, "--confidence", "1"}, 2, "varnik-cli timed: --confidence"},
        // As for a pair: a "95 %" interval from a handful of replicates is refused.
        {{"timed", Example, "--bootstrap", "50"},
         2,
         "varnik-cli timed: --bootstrap takes 0 (no interval) or at least 100"},
        {{"timed"}, 2, "varnik-cli timed: SOURCE is required"},
        {{"timed", broken}, 2, broken},
    };
    for (const TCase& c : cases) {
        const TCliOutcome run = RunVarnik(c.Args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        EXPECT_EQ(run.Err.rfind(c.ErrStart, 0), 0u) << run.Err;
        EXPECT_EQ(run.Out, "");
    }
}

} // namespace
} // namespace varnik::cli
