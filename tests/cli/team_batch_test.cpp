// varnik-cli batch over team rows: a row of three or more event files, or a timed row of three
// or more observers, gives the team figures and the team report its team road gives; a pair
// row beside them and the pooled row are as in a manifest of pairs alone; a malformed team row
// is refused with its line; an import of a team's sources writes a manifest that batch runs.

#include "tests/support/CliRun.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace varnik::cli {
namespace {

using testing_support::ReadText;
using testing_support::RunCliCaptured;
using testing_support::TTemporaryFolder;

const fs::path Team = VARNIK_TEAM_FIXTURE_DIR;

// The interval and the null, small and seeded, for batch and the team road alike.
const std::vector<std::string> Chance = {"--bootstrap", "200", "--null", "40", "--seed", "7"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// args run with the small seeded chance, their reports written into reports.
testing_support::TCliResult RunReporting(std::vector<std::string> args, const fs::path& reports) {
    args.insert(args.end(), {"--report-dir", reports.string()});
    return RunCliCaptured(With(args, Chance));
}

std::string Observer(const char* team, const char* name) {
    return (Team / team / (std::string(name) + ".qvf")).string();
}

// The table's CSV rows as name -> value maps, keyed by id (no field of these holds a comma
// inside quotes except message, which comes before the figures and is skipped over).
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::map<std::string, std::map<std::string, std::string>> TableRows(const std::string& csv) {
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> header = Fields(line);
    std::map<std::string, std::map<std::string, std::string>> rows;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = Fields(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i)
            row[header[i]] = fields[i];
        rows[fields.front()] = row;
    }
    return rows;
}

std::string Figure(const nlohmann::json& value) {
    return value.is_null() ? std::string() : value.dump();
}

// The row's figures are its team report's: the team kappa, its interval and its null.
void ExpectRowIsReport(const std::map<std::string, std::string>& row, const fs::path& folder) {
    const nlohmann::json report = nlohmann::json::parse(ReadText(folder / "report.json"));
    EXPECT_EQ("ok", row.at("status"));
    EXPECT_EQ(Figure(report["kappa"]), row.at("kappa")) << folder;
    EXPECT_EQ(Figure(report["ci"]["low"]), row.at("ci_low")) << folder;
    EXPECT_EQ(Figure(report["ci"]["high"]), row.at("ci_high")) << folder;
    EXPECT_EQ(Figure(report["null"]["p_value"]), row.at("null_p")) << folder;
}

struct TClassicRow {
    std::string Id;
    std::vector<std::string> Files;
};

// Every team row's report folder is the team road's, byte for byte, and its table row holds
// the team's figures; the pair row and the pooled row are those of the manifest of that pair
// alone: a team's pairs are not pooled with the pairs.
TEST(TeamBatch, ClassicTeamRowsAreTheirTeamRoads) {
    const TTemporaryFolder folder;
    const std::vector<TClassicRow> teams = {
        {"three", {Observer("three", "ann"), Observer("three", "ben"), Observer("three", "cal")}},
        {"four",
         {Observer("four", "ann"), Observer("four", "ben"), Observer("four", "cal"),
          Observer("four", "dee")}},
    };
    const std::string pairRow =
        "pair," + Observer("four", "ann") + "," + Observer("four", "cal") + ",,\n";
    std::string manifest = "id,file1,file2,file3,file4\n";
    for (const TClassicRow& team : teams) {
        manifest += team.Id;
        for (std::size_t f = 0; f < 4; ++f)
            manifest += "," + (f < team.Files.size() ? team.Files[f] : std::string());
        manifest += "\n";
    }
    manifest += pairRow;
    std::ofstream(folder.Path / "teams.csv", std::ios::binary) << manifest;
    std::ofstream(folder.Path / "pair.csv", std::ios::binary)
        << "id,file1,file2,file3,file4\n" + pairRow;

    const auto batch = RunReporting({"batch", "--manifest", (folder.Path / "teams.csv").string()},
                                    folder.Path / "reports");
    ASSERT_EQ(0, batch.Status) << batch.Err;
    const auto rows = TableRows(batch.Out);
    for (const TClassicRow& team : teams) {
        SCOPED_TRACE(team.Id);
        const fs::path road = folder.Path / ("road-" + team.Id);
        const auto run = RunReporting(team.Files, road);
        ASSERT_EQ(0, run.Status) << run.Err;
        const fs::path mine = folder.Path / "reports" / team.Id;
        for (const char* file : {"report.json", "pairs.csv", "observers.csv", "matrix.csv"})
            EXPECT_EQ(ReadText(road / file), ReadText(mine / file)) << file;
        ExpectRowIsReport(rows.at(team.Id), mine);
    }
    const auto alone =
        RunCliCaptured(With({"batch", "--manifest", (folder.Path / "pair.csv").string()}, Chance));
    ASSERT_EQ(0, alone.Status) << alone.Err;
    const auto aloneRows = TableRows(alone.Out);
    EXPECT_EQ(aloneRows.at("pair"), rows.at("pair"));
    EXPECT_EQ(aloneRows.at("pooled"), rows.at("pooled"));
}

// A team whose kappa is 0/0 is a finding, as a pair's is: the row is undefined, the study's exit
// status 0, and the team's matrix is not pooled, as no team's is.
TEST(TeamBatch, AZeroOverZeroTeamIsUndefinedAndNotPooled) {
    const TTemporaryFolder folder;
    const fs::path zero = fs::path(VARNIK_CLI_FIXTURE_DIR) / "one-code-only-zero-over-zero";
    fs::copy_file(zero / "file1.qvf", folder.Path / "third.qvf");
    std::ofstream(folder.Path / "m.csv", std::ios::binary)
        << "id,file1,file2,file3\nz," + (zero / "file1.qvf").string() + "," +
               (zero / "file2.qvf").string() + "," + (folder.Path / "third.qvf").string() + "\n";
    const auto run = RunCliCaptured({"batch", "--manifest", (folder.Path / "m.csv").string()});
    EXPECT_EQ(0, run.Status) << run.Err;
    const auto rows = TableRows(run.Out);
    EXPECT_EQ("undefined", rows.at("z").at("status"));
    EXPECT_EQ(0u, rows.at("z").at("message").find("Team kappa 0/0: "))
        << rows.at("z").at("message");
    EXPECT_EQ("", rows.at("pooled").at("n"));
}

struct TTimedSource {
    std::string Path;
    std::string Column; // the manifest's column stem that names one observer
    std::vector<std::string> Observers;
};

const std::vector<TTimedSource>& TimedSources() {
    static const std::vector<TTimedSource> sources = {
        {(Team / "three-coders.boris").string(),
         "observation",
         {"visit1 Ana", "visit1 Ben", "visit1 Cai"}},
        {(Team / "three-annotators.eaf").string(), "tier", {"Ana", "Ben", "Cai"}},
        {(Team / "four-observers.csv").string(), "observer", {"Ana", "Ben", "Cai", "Dee"}},
    };
    return sources;
}

// A timed row naming every observer, and one with team yes naming none, give what varnik-cli
// timed gives for the source: its team report, byte for byte, and the team's figures.
TEST(TeamBatch, TimedTeamRowsAreVarnikCliTimed) {
    for (const TTimedSource& source : TimedSources()) {
        SCOPED_TRACE(source.Path);
        const TTemporaryFolder folder;
        std::string header = "id,source,team";
        std::string named = "named," + source.Path + ",";
        for (std::size_t o = 0; o < 4; ++o) {
            header += "," + source.Column + std::to_string(o + 1);
            named += "," + (o < source.Observers.size() ? source.Observers[o] : std::string());
        }
        const std::string all = "all," + source.Path + ",yes,,,,\n";
        std::ofstream(folder.Path / "timed.csv", std::ios::binary)
            << header + "\n" + named + "\n" + all;
        const fs::path reports = folder.Path / "reports";
        const auto batch =
            RunReporting({"batch", "--manifest", (folder.Path / "timed.csv").string()}, reports);
        ASSERT_EQ(0, batch.Status) << batch.Err;
        const fs::path road = folder.Path / "road";
        const auto timed = RunReporting({"timed", source.Path}, road);
        ASSERT_EQ(0, timed.Status) << timed.Err;
        const auto rows = TableRows(batch.Out);
        for (const char* id : {"named", "all"}) {
            SCOPED_TRACE(id);
            for (const char* file : {"report.json", "pairs.csv", "observers.csv"})
                EXPECT_EQ(ReadText(road / file), ReadText(reports / id / file)) << file;
            ExpectRowIsReport(rows.at(id), reports / id);
        }
        EXPECT_EQ("No pair was ok.", rows.at("pooled").at("message"));
    }
}

// What a team row may not be: refused before any row runs (status 2, the manifest's line), or,
// for a file that cannot be read, an unreadable row naming the pair and the file (status 1).
TEST(TeamBatch, MalformedTeamRowsAreRefusedWithTheirLine) {
    const TTemporaryFolder folder;
    const std::string ann = Observer("three", "ann"), ben = Observer("three", "ben");
    const std::string path = (folder.Path / "m.csv").string();
    struct {
        std::string Text;
        std::string Says;
    } const refused[] = {
        {"id,file1,file2,file3\nok,a,b,c\nt," + ann + "," + ben + "," + ann + "\n",
         "varnik-cli: " + path + ":3: file3 repeats file1 (\"" + ann + "\")\n"},
        {"id,file1,file2,file3,file4\nt," + ann + "," + ben + ",," + ann + "\n",
         "varnik-cli: " + path + ":2: file4 is given but file3 is empty\n"},
        {"id,source,observer1,observer2,observer3\nt," + (Team / "four-observers.csv").string() +
             ",Ana,Ben,Ben\n",
         "varnik-cli: " + path + ":2: observer3 repeats observer2 (\"Ben\")\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Text);
        std::ofstream(path, std::ios::binary) << c.Text;
        const auto run = RunCliCaptured({"batch", "--manifest", path});
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ(c.Says, run.Err);
        EXPECT_EQ("", run.Out);
    }
    const std::string missing = (folder.Path / "nobody.qvf").string();
    std::ofstream(path, std::ios::binary)
        << "id,file1,file2,file3\nt," + ann + "," + ben + "," + missing + "\n";
    const auto run = RunCliCaptured({"batch", "--manifest", path, "--bootstrap", "0"});
    EXPECT_EQ(1, run.Status) << run.Err;
    const auto row = TableRows(run.Out).at("t");
    EXPECT_EQ("unreadable", row.at("status"));
    EXPECT_EQ(0u, row.at("message").find("In the pair " + ann + " and " + missing + ": "))
        << row.at("message");
    EXPECT_NE(std::string::npos, row.at("message").find(missing)) << row.at("message");
}

// varnik-cli import of a team's source writes every observer's event files and two manifests
// of team rows; batch runs the timed one as varnik-cli timed runs the source, and the event
// files' one as the team road runs each session's files.
TEST(TeamBatch, AnImportedTeamRunsAsTimedRunsIt) {
    for (const TTimedSource& source : TimedSources()) {
        SCOPED_TRACE(source.Path);
        const TTemporaryFolder folder;
        const fs::path out = folder.Path / "imported";
        const auto import = RunCliCaptured({"import", source.Path, "--out", out.string()});
        ASSERT_EQ(0, import.Status) << import.Err;
        EXPECT_NE(std::string::npos,
                  import.Out.find(" of " + std::to_string(source.Observers.size()) +
                                  " observers' event files to "))
            << import.Out;

        const fs::path reports = folder.Path / "timed-reports";
        const auto timedBatch =
            RunReporting({"batch", "--manifest", (out / "timed-manifest.csv").string()}, reports);
        ASSERT_EQ(0, timedBatch.Status) << timedBatch.Err;
        const fs::path road = folder.Path / "road";
        const auto timed = RunReporting({"timed", source.Path}, road);
        ASSERT_EQ(0, timed.Status) << timed.Err;
        const auto timedRows = TableRows(timedBatch.Out);
        ASSERT_EQ(2u, timedRows.size()); // the source's row and the pooled row
        const std::string id = fs::path(source.Path).stem().string();
        EXPECT_EQ(ReadText(road / "report.json"), ReadText(reports / id / "report.json"));
        ExpectRowIsReport(timedRows.at(id), reports / id);

        const auto classic = RunReporting({"batch", "--manifest", (out / "manifest.csv").string()},
                                          folder.Path / "classic");
        ASSERT_EQ(0, classic.Status) << classic.Err;
        for (const auto& [session, row] : TableRows(classic.Out)) {
            if (session == "pooled")
                continue;
            SCOPED_TRACE(session);
            std::vector<std::string> files;
            for (std::size_t o = 1; o <= source.Observers.size(); ++o)
                files.push_back((out / row.at("file" + std::to_string(o))).string());
            const fs::path sessionRoad = folder.Path / ("road-" + session);
            const auto team = RunReporting(files, sessionRoad);
            ASSERT_EQ(0, team.Status) << team.Err;
            ExpectRowIsReport(row, sessionRoad);
        }
    }
}

} // namespace
} // namespace varnik::cli
