// varnik-cli timed over a team: a BORIS project of three observations of one video, an ELAN
// file of three annotators' tiers and a tidy table of four observers. Each pair's Notes in
// the team's output are the two-observer run of that pair, line for line, and the team's
// figures follow; a reference names one of the team.

#include "tests/support/CliRun.h"

#include <gtest/gtest.h>

#include <string>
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

// The Notes of a two-observer run: its output before the figures of the pairs.
std::string NotesOf(const std::string& out) {
    return out.substr(0, out.find("\nPaired within "));
}

// What follows text up to the next end, in out.
std::string After(const std::string& out, const std::string& text, char end) {
    const std::size_t at = out.rfind(text);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + text.size();
    return out.substr(from, out.find(end, from) - from);
}

TEST(TimedTeam, EveryPairIsItsTwoObserverRun) {
    for (const TTeamSource& source : Sources) {
        const auto team = RunCliCaptured({"timed", source.Path, "--show-align"});
        ASSERT_EQ(team.Status, 0) << source.Path << "\n" << team.Err;
        std::string expected;
        std::string table;
        for (std::size_t i = 0; i < source.Observers.size(); ++i) {
            for (std::size_t j = i + 1; j < source.Observers.size(); ++j) {
                const auto pair =
                    RunCliCaptured({"timed", source.Path, source.Selector, source.Observers[i],
                                    source.Selector, source.Observers[j], "--show-align"});
                ASSERT_EQ(pair.Status, 0) << pair.Err;
                const std::string notes = NotesOf(pair.Out);
                expected += "\nObservers '" + source.Observers[i] + "' and '" +
                            source.Observers[j] + "'\n" + notes;
                table += source.Observers[i] + " - " + source.Observers[j] + "\t" +
                         After(notes, "Kappa = ", '\n') + "\t" + After(pair.Out, " events (", ')') +
                         "\n";
            }
        }
        EXPECT_EQ(team.Out.substr(0, expected.size()), expected) << source.Path;
        EXPECT_NE(team.Out.find("\nPair\tkappa\tpaired\n" + table + "Team kappa = "),
                  std::string::npos)
            << source.Path << "\n"
            << table << team.Out;
    }
}

TEST(TimedTeam, TheTeamsFigures) {
    const auto run = RunCliCaptured({"timed", Dir + "/three-annotators.eaf"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string figures = run.Out.substr(run.Out.find("\nTeam of "));
    EXPECT_EQ(figures, "\nTeam of 3 observers, paired within 2.000 s\n"
                       "Pair\tkappa\tpaired\n"
                       "Ana - Ben\t1.00\t1.000\n"
                       "Ana - Cai\t0.50\t0.889\n"
                       "Ben - Cai\t0.50\t0.889\n"
                       "Team kappa = 0.64\n"
                       "Mean of the pairwise kappas = 0.67\n"
                       "Without Ana: team kappa 0.50, difference -0.14\n"
                       "Without Ben: team kappa 0.50, difference -0.14\n"
                       "Without Cai: team kappa 1.00, difference 0.36\n");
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
    const std::string figures = run.Out.substr(run.Out.find("\nTeam of "));
    EXPECT_NE(figures.find("\nBen - Ana\t"), std::string::npos) << figures;
    EXPECT_NE(figures.find("\nBen - Dee\t"), std::string::npos) << figures;
    EXPECT_EQ(figures.find("Ana - Cai"), std::string::npos) << figures;
    EXPECT_EQ(figures.find("Without Ben"), std::string::npos) << figures;
}

} // namespace
} // namespace varnik::cli
