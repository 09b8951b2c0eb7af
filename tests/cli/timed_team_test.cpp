// varnik-cli timed over a team: a BORIS project of three observations of one video, an ELAN
// file of three annotators' tiers and a tidy table of four observers. Each pair's block of the
// team's output is the two-observer run of that pair, line for line, and each pair's figures
// in the team's report.json are those of that run's report.json; a reference names one of the
// team.

#include "core/run/AgreementRunOf.h"
#include "core/team/TimedTeamRun.h"
#include "import/ImportSources.h"
#include "tests/support/CliRun.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace varnik::cli {
namespace {

using testing_support::RunCliCaptured;

const std::string Dir = VARNIK_TEAM_FIXTURE_DIR;

struct TTeamSource {
    std::string Path;
    std::string Selector; // the option that names one observer
    std::vector<std::string> Observers;
};

const TTeamSource Sources[] = {
    {Dir + "/three-coders.boris", "--observation", {"visit1 Ana", "visit1 Ben", "visit1 Cai"}},
    {Dir + "/three-annotators.eaf", "--tier", {"Ana", "Ben", "Cai"}},
    {Dir + "/four-observers.csv", "--observer", {"Ana", "Ben", "Cai", "Dee"}},
};

std::vector<std::string> PairArgs(const TTeamSource& source, std::size_t i, std::size_t j) {
    return {"timed",         source.Path,        source.Selector, source.Observers[i],
            source.Selector, source.Observers[j]};
}

void ExpectPairsAreTheirRuns(const TTeamSource& source, const std::string& separator) {
    {
        const auto team = RunCliCaptured(
            {"timed", source.Path, "--show-align", "--tolerance-scan", "0:2:1"}, separator);
        ASSERT_EQ(team.Status, 0) << source.Path << "\n" << team.Err;
        std::string expected;
        for (std::size_t i = 0; i < source.Observers.size(); ++i) {
            for (std::size_t j = i + 1; j < source.Observers.size(); ++j) {
                std::vector<std::string> args = PairArgs(source, i, j);
                args.insert(args.end(), {"--show-align", "--tolerance-scan", "0:2:1"});
                const auto pair = RunCliCaptured(args, separator);
                ASSERT_EQ(pair.Status, 0) << pair.Err;
                expected += "\nObservers '" + source.Observers[i] + "' and '" +
                            source.Observers[j] + "'\n" + pair.Out;
            }
        }
        EXPECT_EQ(team.Out.substr(0, expected.size()), expected) << source.Path << separator;
        EXPECT_EQ(team.Out.substr(expected.size(), 11), "\nObservers\t") << source.Path;
        EXPECT_NE(team.Out.find("\nTeam kappa = 0" + separator), std::string::npos) << team.Out;
    }
}

// Under either decimal separator.
TEST(TimedTeam, EveryPairIsItsTwoObserverRun) {
    for (const char* separator : {".", ","}) {
        for (const TTeamSource& source : Sources)
            ExpectPairsAreTheirRuns(source, separator);
    }
}

nlohmann::json ReportOf(const std::filesystem::path& folder) {
    std::ifstream in(folder / "report.json");
    return nlohmann::json::parse(in);
}

void AddByCode(const nlohmann::json& matrix,
               std::map<std::pair<std::string, std::string>, long>& cells) {
    const nlohmann::json& codes = matrix["codes"];
    for (std::size_t a = 0; a < codes.size(); ++a) {
        for (std::size_t b = 0; b < codes.size(); ++b) {
            const long count = matrix["counts"][a][b];
            if (count != 0)
                cells[{codes[a], codes[b]}] += count;
        }
    }
}

// The figures of each pair in the team's report.json are those its own report.json holds:
// the same seed and options draw the same sessions for its interval and its null.
TEST(TimedTeam, EveryPairsFiguresAreItsOwnReports) {
    for (const TTeamSource& source : Sources) {
        testing_support::TTemporaryFolder folder;
        const auto teamDir = folder.Path / "team";
        const auto team = RunCliCaptured({"timed", source.Path, "--report-dir", teamDir.string()});
        ASSERT_EQ(team.Status, 0) << team.Err;
        testing_support::ExpectReportsMatchSchema(teamDir / "report.json");
        const nlohmann::json report = ReportOf(teamDir);
        const nlohmann::json pairs = report["team"]["pairs"];
        std::map<std::pair<std::string, std::string>, long> summed; // by the codes' names
        std::size_t p = 0;
        for (std::size_t i = 0; i < source.Observers.size(); ++i) {
            for (std::size_t j = i + 1; j < source.Observers.size(); ++j, ++p) {
                const auto pairDir = folder.Path / ("pair" + std::to_string(p));
                std::vector<std::string> args = PairArgs(source, i, j);
                args.insert(args.end(), {"--report-dir", pairDir.string()});
                const auto run = RunCliCaptured(args);
                ASSERT_EQ(run.Status, 0) << run.Err;
                const nlohmann::json own = ReportOf(pairDir);
                const nlohmann::json& mine = pairs.at(p);
                EXPECT_EQ(mine["observer1"], source.Observers[i]);
                EXPECT_EQ(mine["observer2"], source.Observers[j]);
                for (const char* key : {"n", "kappa", "kappa_text", "ci", "null"})
                    EXPECT_EQ(mine[key], own[key]) << source.Path << " pair " << p << " " << key;
                // The team's tolerance is its pairs' (its weights span the team's codes).
                EXPECT_EQ(report["parameters"]["tolerance_seconds"],
                          own["parameters"]["tolerance_seconds"])
                    << source.Path;
                AddByCode(own["matrix"], summed);
            }
        }
        EXPECT_EQ(p, pairs.size());
        // The team's matrix is the pairs' summed, each over its own codes: a code one pair
        // never saw is an empty row and column of its matrix.
        std::map<std::pair<std::string, std::string>, long> teamCells;
        AddByCode(report["matrix"], teamCells);
        EXPECT_EQ(teamCells, summed) << source.Path;
    }
}

TEST(TimedTeam, AReferenceIsOneOfTheTeam) {
    const std::string tidy = Dir + "/four-observers.csv";
    const auto unknown = RunCliCaptured({"timed", tidy, "--reference", "Zoe"});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_EQ(unknown.Err, "--reference Zoe: the team has no observer 'Zoe' (it has 'Ana', "
                           "'Ben', 'Cai', 'Dee').\n");
    const auto pair = RunCliCaptured(
        {"timed", tidy, "--observer", "Ana", "--observer", "Ben", "--reference", "Ana"});
    EXPECT_EQ(pair.Status, 2);
    EXPECT_EQ(pair.Err, "--reference Ana: a reference is for a team of three or more observers.\n");
    const auto run = RunCliCaptured({"timed", tidy, "--reference", "Ben"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string figures = run.Out.substr(run.Out.find("\nObservers\t"));
    for (const char* pair : {"\nBen\tAna\t", "\nBen\tCai\t", "\nBen\tDee\t"})
        EXPECT_NE(figures.find(pair), std::string::npos) << pair << "\n" << figures;
    EXPECT_EQ(figures.find("\nAna\tCai\t"), std::string::npos) << figures;
    EXPECT_EQ(figures.find("\nBen\t0"), std::string::npos) << "no row without the reference";
    EXPECT_NE(run.Out.find("\nObservers 'Ben' and 'Ana'\n"), std::string::npos) << run.Out;
}

// A team whose every pair matches one and the same code has no team kappa: exit status 1,
// with the reason, as a pair's 0/0 is told.
TEST(TimedTeam, ATeamKappaOfZeroOverZero) {
    testing_support::TTemporaryFolder folder;
    const std::string same = (folder.Path / "same.csv").string();
    std::ofstream(same) << "session,observer,onset,code\n"
                           "s1,Ana,1,A\ns1,Ben,1,A\ns1,Cai,1,A\n"
                           "s2,Ana,1,A\ns2,Ben,1,A\ns2,Cai,1,A\n";
    const auto run = RunCliCaptured({"timed", same});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Team kappa 0/0: every aligned pair matches one and the same code.\n");
    EXPECT_NE(run.Out.find("\nTeam kappa = undefined\t"), std::string::npos) << run.Out;
}

// Cells as (observer 1's code, observer 2's code, count), in order.
template <class TCells>
std::vector<std::tuple<int, int, std::int64_t>> Sorted(const TCells& cells) {
    std::vector<std::tuple<int, int, std::int64_t>> sorted;
    for (const TAgreementCell& cell : cells)
        sorted.emplace_back(cell.First, cell.Second, cell.Count);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The team null's aligner at a session's own partner gives that session's cells of the pair's
// run over the team's code table: the null re-aligns as the pairs were aligned, in the codes
// the team's figures count in.
TEST(TimedTeam, TheNullsAlignerAlignsAsThePairsRun) {
    const sources::TImportResult imported =
        sources::ImportSources({Dir + "/four-observers.csv"}, [] {
            TSourceSelectors selectors;
            selectors.Teams = true;
            return selectors;
        }());
    ASSERT_FALSE(imported.HasErrors());
    const TTimedTeamStudy& team = imported.Team;
    TTimedReportOptions options;
    options.Run.Tolerance = 0.5;
    TNotesLines notes;
    const TTimedTeamReport report = RunTimedTeam(team, options, std::nullopt, notes, [](auto&) {});
    const std::vector<std::string> codes = TeamCodeTable(report.Pairs);
    ASSERT_EQ(codes, (std::vector<std::string>{"-", "Approach", "Bark", "Groom", "Play", "Rest"}));
    const TTeamAligner align = TimedTeamAligner(team, codes, options.Run);
    for (std::size_t p = 0; p < report.Order.size(); ++p) {
        const auto [first, second] = report.Order[p];
        const TAgreementRun run = OnTeamCodes(AgreementRunOf(report.Pairs[p].Run, options.Run),
                                              codes, options.Run.Preset);
        ASSERT_EQ(run.Counts.size(), codes.size());
        for (std::size_t u = 0; u < run.Units.size(); ++u) {
            EXPECT_EQ(Sorted(align(first, second, u, u)), Sorted(run.CellsOf(run.Units[u])))
                << "pair " << p << " session " << u;
        }
    }
}

} // namespace
} // namespace varnik::cli
