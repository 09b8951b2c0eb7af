// Sources of three or more observers read as a team where a pair is refused, and only there:
// a BORIS project of three observations of one video, an ELAN file of three annotators'
// tiers, a tidy table of four observers; each pair taken out of the team is the study the
// same source gives for that pair alone.

#include "core/state/TimedTeam.h"
#include "import/EventFileWriter.h"
#include "import/ImportSources.h"
#include "import/SessionSegments.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace varnik::sources {
namespace {

const std::string Dir = VARNIK_TEAM_FIXTURE_DIR;
const std::string Boris = Dir + "/three-coders.boris";
const std::string Elan = Dir + "/three-annotators.eaf";
const std::string Tidy = Dir + "/four-observers.csv";
// Praat's and Datavyu's files of three tiers (columns), of the pair fixtures.
const std::string Praat =
    std::string(VARNIK_IMPORT_FIXTURE_DIR) + "/praat-two-tiers/visit4.TextGrid";
const std::string Datavyu =
    std::string(VARNIK_IMPORT_FIXTURE_DIR) + "/datavyu-two-columns/visit7.csv";

TImportSelectors Team(TImportSelectors selectors = {}) {
    selectors.Teams = true;
    return selectors;
}

// Selectors naming these observations, tiers or observers (field).
TImportSelectors Named(std::vector<std::string> TImportSelectors::*field,
                       std::vector<std::string> names) {
    TImportSelectors selectors;
    selectors.*field = std::move(names);
    return selectors;
}

constexpr auto ByObservation = &TImportSelectors::Observations;
constexpr auto ByTier = &TImportSelectors::Tiers;
constexpr auto ByObserver = &TImportSelectors::Observers;

std::string Errors(const TImportResult& result) {
    std::string text;
    for (const TImportProblem& problem : result.Problems)
        text += ImportProblemLine(problem) + "\n";
    return text;
}

struct TTeamCase {
    const char* Name;
    std::vector<std::string> Sources;
    TImportSelectors Selectors;
    std::vector<std::string> Observers; // the team, in order
    std::size_t Sessions;
};

TEST(TeamSources, EachSourceNamesItsTeam) {
    const TImportSelectors threeObservations =
        Named(ByObservation, {"visit1 Cai", "visit1 Ana", "visit1 Ben"});
    const TImportSelectors threeTiers = Named(ByTier, {"Cai", "Ben", "Ana"});
    const TImportSelectors threeObservers = Named(ByObserver, {"Dee", "Ana", "Ben"});
    const TImportSelectors threeColumns = Named(ByTier, {"rel_gesture", "gesture", "notes"});
    const TTeamCase cases[] = {
        {"every observation of the video",
         {Boris},
         {},
         {"visit1 Ana", "visit1 Ben", "visit1 Cai"},
         1},
        {"--observation three times",
         {Boris},
         threeObservations,
         {"visit1 Cai", "visit1 Ana", "visit1 Ben"},
         1},
        {"every tier of the file", {Elan}, {}, {"Ana", "Ben", "Cai"}, 1},
        {"--tier three times", {Elan}, threeTiers, {"Cai", "Ben", "Ana"}, 1},
        {"every observer of the table", {Tidy}, {}, {"Ana", "Ben", "Cai", "Dee"}, 3},
        {"--observer three times", {Tidy}, threeObservers, {"Dee", "Ana", "Ben"}, 3},
        {"every tier of a TextGrid", {Praat}, {}, {"Ana", "Ben", "bell"}, 1},
        {"--tier three times, Datavyu",
         {Datavyu},
         threeColumns,
         {"rel_gesture", "gesture", "notes"},
         1},
    };
    for (const TTeamCase& c : cases) {
        const TImportResult result = ImportSources(c.Sources, Team(c.Selectors));
        ASSERT_FALSE(result.HasErrors()) << c.Name << "\n" << Errors(result);
        EXPECT_TRUE(result.Study.Sessions.empty()) << c.Name;
        EXPECT_EQ(result.Team.Observers, c.Observers) << c.Name;
        ASSERT_EQ(result.Team.Sessions.size(), c.Sessions) << c.Name;
        for (const TTimedTeamSession& session : result.Team.Sessions) {
            ASSERT_EQ(session.Events.size(), c.Observers.size()) << c.Name;
            for (const std::vector<TTimedEvent>& events : session.Events)
                EXPECT_FALSE(events.empty()) << c.Name << " " << session.Name;
        }
    }
}

// Where a pair is read today, a team is not: two named, or the pairs of --pair-by media; and
// without Teams (varnik-cli import) a team's source is refused with the pair's words.
TEST(TeamSources, APairStaysAPair) {
    const TImportSelectors twoObservations = Named(ByObservation, {"visit1 Ana", "visit1 Cai"});
    TImportSelectors byMedia;
    byMedia.PairBy = TPairBy::Media;
    const TImportSelectors twoTiers = Named(ByTier, {"Ana", "Cai"});
    const TImportSelectors twoObservers = Named(ByObserver, {"Ana", "Cai"});
    const struct {
        const char* Name;
        std::string Source;
        TImportSelectors Selectors;
        std::size_t Sessions;
    } cases[] = {
        {"--observation twice", Boris, twoObservations, 1},
        {"--pair-by media: every two observations", Boris, byMedia, 3},
        {"--tier twice", Elan, twoTiers, 1},
        {"--observer twice", Tidy, twoObservers, 3},
    };
    for (const auto& c : cases) {
        const TImportResult result = ImportSources({c.Source}, Team(c.Selectors));
        ASSERT_FALSE(result.HasErrors()) << c.Name << "\n" << Errors(result);
        EXPECT_TRUE(result.Team.Sessions.empty()) << c.Name;
        EXPECT_EQ(result.Study.Sessions.size(), c.Sessions) << c.Name;
    }

    const struct {
        std::string Source;
        std::string Error;
    } refused[] = {
        {Boris, Boris + ": observations: error: the project holds 3 observations ('visit1 Ana', "
                        "'visit1 Ben', 'visit1 Cai'); choose two with --observation twice, or "
                        "--pair-by media\n"},
        {Elan, Elan + ": error: the file has 3 tiers ('Ana', 'Ben', 'Cai'); name the two to "
                      "compare with --tier twice\n"},
        {Tidy, Tidy + ": error: the table holds 4 observers ('Ana', 'Ben', 'Cai', 'Dee'); name "
                      "the two to compare with --observer twice\n"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(Errors(ImportSources({r.Source}, {})), r.Error);
}

bool SameEvents(const std::vector<TTimedEvent>& a, const std::vector<TTimedEvent>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t e = 0; e < a.size(); ++e) {
        if (a[e].Code != b[e].Code || a[e].Onset != b[e].Onset || a[e].Offset != b[e].Offset ||
            a[e].Segment != b[e].Segment)
            return false;
    }
    return true;
}

// Every pair of the team, taken out of it, is the study its two observers named alone give:
// the same sessions in the same order with the same events, so every figure of a pair is
// that study's.
TEST(TeamSources, APairOfTheTeamIsThePairsOwnStudy) {
    const struct {
        std::string Source;
        std::vector<std::string> Named;
        std::vector<std::string> TImportSelectors::*Field;
    } cases[] = {
        {Boris, {"visit1 Ana", "visit1 Ben", "visit1 Cai"}, ByObservation},
        {Elan, {"Ana", "Ben", "Cai"}, ByTier},
        {Praat, {"Ana", "Ben", "bell"}, ByTier},
        {Tidy, {"Ana", "Ben", "Cai", "Dee"}, ByObserver},
    };
    for (const auto& c : cases) {
        const TImportResult team = ImportSources({c.Source}, Team());
        ASSERT_FALSE(team.HasErrors()) << Errors(team);
        for (std::size_t i = 0; i < c.Named.size(); ++i) {
            for (std::size_t j = 0; j < c.Named.size(); ++j) {
                if (i == j)
                    continue;
                const TImportResult alone =
                    ImportSources({c.Source}, Named(c.Field, {c.Named[i], c.Named[j]}));
                ASSERT_FALSE(alone.HasErrors()) << Errors(alone);
                const TTimedStudy pair = PairStudyOf(team.Team, i, j);
                ASSERT_EQ(pair.Sessions.size(), alone.Study.Sessions.size()) << c.Source;
                for (std::size_t s = 0; s < pair.Sessions.size(); ++s) {
                    const TTimedSession& mine = pair.Sessions[s];
                    const TTimedSession& theirs = alone.Study.Sessions[s];
                    EXPECT_EQ(mine.Name, theirs.Name) << c.Source;
                    EXPECT_EQ(mine.ObserverNames, theirs.ObserverNames) << c.Source;
                    EXPECT_EQ(mine.Recording, theirs.Recording) << c.Source;
                    for (int o = 0; o < 2; ++o)
                        EXPECT_TRUE(SameEvents(mine.Events[o], theirs.Events[o]))
                            << c.Source << " " << c.Named[i] << "+" << c.Named[j] << " session "
                            << s << " observer " << o;
                }
            }
        }
    }
}

// A file's lines but its declaration of codes: a pair declares only the codes it uses.
std::vector<std::string> EventLines(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("Event (", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

// A file's segments: its lines after the label, each segment on a line of its own.
std::size_t Segments(const std::filesystem::path& path) {
    const std::vector<std::string> lines = EventLines(path);
    return lines.size() - 3; // the two comments and the label
}

// A team written as event files: uncut, every observer's file of a session holds what the
// import of the first observer and that one writes for the pair; cut by seconds, every
// observer's file has the same segments (a window joins the next when any of the team has no
// event in it, not only one of a pair). The manifest names every file and observer in order.
TEST(TeamSources, ATeamsEventFilesAreItsPairsFilesCutAlike) {
    const TImportResult team = ImportSources({Tidy}, Team());
    ASSERT_FALSE(team.HasErrors()) << Errors(team);
    std::string usage;
    const std::optional<TSegmentBy> seconds = ParseSegmentBy("seconds:4", usage);
    ASSERT_TRUE(seconds) << usage;
    for (const TSegmentBy& by : {TSegmentBy{}, *seconds}) {
        SCOPED_TRACE(by.Text);
        const testing_support::TTemporaryFolder out;
        const std::filesystem::path dir = out.Path / "team";
        const TWriteResult written = WriteTeamEventFiles(team.Team, by, dir.string());
        ASSERT_FALSE(written.HasErrors());
        EXPECT_EQ(4u, written.Observers);
        std::ifstream manifest(dir / "manifest.csv");
        std::string header, row;
        std::getline(manifest, header);
        std::getline(manifest, row);
        EXPECT_EQ(0u, header.find("id,file1,file2,file3,file4,observer1,observer2,observer3,"
                                  "observer4,source"));
        EXPECT_EQ(0u, row.find("day_1,day_1.1.qvf,day_1.2.qvf,day_1.3.qvf,day_1.4.qvf,Ana,Ben,"
                               "Cai,Dee,"))
            << row;
        for (const TWrittenPair& pair : written.Pairs) {
            const std::size_t first = Segments(dir / (pair.Id + ".1.qvf"));
            for (std::size_t o = 1; o < team.Team.Observers.size(); ++o)
                EXPECT_EQ(first, Segments(dir / (pair.Id + "." + std::to_string(o + 1) + ".qvf")))
                    << pair.Id << " observer " << o + 1;
            if (by.Kind == TSegmentBy::TKind::Seconds) {
                EXPECT_LT(1u, first) << pair.Id; // the cut cuts
            }
        }
        if (by.Kind != TSegmentBy::TKind::Whole)
            continue;
        for (std::size_t o = 1; o < team.Team.Observers.size(); ++o) {
            const std::filesystem::path pairDir = out.Path / ("pair" + std::to_string(o));
            ASSERT_FALSE(
                WriteEventFiles(PairStudyOf(team.Team, 0, o), by, pairDir.string()).HasErrors());
            for (const TWrittenPair& pair : written.Pairs) {
                SCOPED_TRACE(pair.Id + " observer " + std::to_string(o + 1));
                EXPECT_EQ(EventLines(pairDir / (pair.Id + ".2.qvf")),
                          EventLines(dir / (pair.Id + "." + std::to_string(o + 1) + ".qvf")));
                EXPECT_EQ(EventLines(pairDir / (pair.Id + ".1.qvf")),
                          EventLines(dir / (pair.Id + ".1.qvf")));
            }
        }
    }
}

// A column cut orders a session's segments by the whole team's first events: observer C's
// segment "y" starts first, so every observer's file starts with "y", though the pair of A and
// B alone would order it second.
TEST(TeamSources, AColumnCutOrdersEveryObserversSegmentsAlike) {
    const testing_support::TTemporaryFolder folder;
    const std::filesystem::path table = folder.Path / "segments.csv";
    std::ofstream(table, std::ios::binary) << "session,observer,onset,code,segment\n"
                                              "s,A,10,Play,x\ns,A,12,Rest,y\n"
                                              "s,B,11,Play,x\ns,B,13,Rest,y\n"
                                              "s,C,2,Rest,y\ns,C,11,Play,x\n";
    const TImportResult team = ImportSources({table.string()}, Team());
    ASSERT_FALSE(team.HasErrors()) << Errors(team);
    std::string usage;
    const std::optional<TSegmentBy> column = ParseSegmentBy("column", usage);
    ASSERT_TRUE(column) << usage;
    const std::filesystem::path dir = folder.Path / "team";
    const TWriteResult written = WriteTeamEventFiles(team.Team, *column, dir.string());
    ASSERT_FALSE(written.HasErrors());
    for (const char* file : {"s.1.qvf", "s.2.qvf", "s.3.qvf"}) {
        const std::vector<std::string> lines = EventLines(dir / file);
        ASSERT_EQ(5u, lines.size()) << file;
        EXPECT_EQ(0u, lines[3].find("Rest")) << file << ": " << lines[3];
        EXPECT_EQ(0u, lines[4].find("Play")) << file << ": " << lines[4];
    }
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One tier of each of three ELAN files: the observers are the files, and a pair of them is
// named as the two files imported together name it.
TEST(TeamSources, OneTierOfEachOfThreeFiles) {
    testing_support::TTemporaryFolder folder;
    std::vector<std::string> files;
    const char* codes[][2] = {{"Approach", "Groom"}, {"Approach", "Play"}, {"Rest", "Groom"}};
    for (int f = 0; f < 3; ++f) {
        files.push_back(folder.Path.string() + "/coder" + std::to_string(f + 1) + ".eaf");
        WriteText(files.back(),
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<ANNOTATION_DOCUMENT FORMAT=\"3.0\" VERSION=\"3.0\">\n"
                              "<HEADER TIME_UNITS=\"milliseconds\"/>\n<TIME_ORDER>\n"
                              "<TIME_SLOT TIME_SLOT_ID=\"t1\" TIME_VALUE=\"1000\"/>\n"
                              "<TIME_SLOT TIME_SLOT_ID=\"t2\" TIME_VALUE=\"2000\"/>\n"
                              "<TIME_SLOT TIME_SLOT_ID=\"t3\" TIME_VALUE=\"5000\"/>\n"
                              "<TIME_SLOT TIME_SLOT_ID=\"t4\" TIME_VALUE=\"6000\"/>\n"
                              "</TIME_ORDER>\n<TIER LINGUISTIC_TYPE_REF=\"b\" TIER_ID=\"coding\">\n"
                              "<ANNOTATION><ALIGNABLE_ANNOTATION ANNOTATION_ID=\"a1\" "
                              "TIME_SLOT_REF1=\"t1\" TIME_SLOT_REF2=\"t2\"><ANNOTATION_VALUE>") +
                      codes[f][0] +
                      "</ANNOTATION_VALUE></ALIGNABLE_ANNOTATION></ANNOTATION>\n"
                      "<ANNOTATION><ALIGNABLE_ANNOTATION ANNOTATION_ID=\"a2\" "
                      "TIME_SLOT_REF1=\"t3\" TIME_SLOT_REF2=\"t4\"><ANNOTATION_VALUE>" +
                      codes[f][1] +
                      "</ANNOTATION_VALUE></ALIGNABLE_ANNOTATION></ANNOTATION>\n</TIER>\n"
                      "<LINGUISTIC_TYPE LINGUISTIC_TYPE_ID=\"b\" TIME_ALIGNABLE=\"true\"/>\n"
                      "</ANNOTATION_DOCUMENT>\n");
    }
    const TImportResult team = ImportSources(files, Team());
    ASSERT_FALSE(team.HasErrors()) << Errors(team);
    EXPECT_EQ(team.Team.Observers, (std::vector<std::string>{"coder1", "coder2", "coder3"}));
    ASSERT_EQ(team.Team.Sessions.size(), 1u);
    EXPECT_EQ(team.Team.Sessions[0].Name, "coder1+coder2+coder3 coding");
    const TImportResult alone = ImportSources({files[2], files[0]}, {});
    ASSERT_FALSE(alone.HasErrors()) << Errors(alone);
    const TTimedStudy pair = PairStudyOf(team.Team, 2, 0);
    EXPECT_EQ(pair.Sessions[0].Name, alone.Study.Sessions[0].Name);
    EXPECT_EQ(pair.Sessions[0].ObserverNames, alone.Study.Sessions[0].ObserverNames);
    for (int o = 0; o < 2; ++o)
        EXPECT_TRUE(SameEvents(pair.Sessions[0].Events[o], alone.Study.Sessions[0].Events[o]));
    EXPECT_EQ(Errors(ImportSources(files, {})),
              files[2] + ": error: import ELAN files one at a time (two tiers) or two at a time "
                         "(one tier each), not 3\n");
}

// A team's checks as a pair's: each problem located, and nothing of a team that is not one
// throughout.
TEST(TeamSources, WhatATeamRefuses) {
    testing_support::TTemporaryFolder folder;
    const std::string gap = folder.Path.string() + "/gap.csv";
    WriteText(gap, "session,observer,onset,code\n"
                   "s1,Ana,1,A\ns1,Ben,1,A\ns1,Cai,1,A\n"
                   "s2,Ana,2,B\ns2,Ben,2,B\n");
    const std::string team = folder.Path.string() + "/team.csv";
    WriteText(team, "session,observer,onset,code\ns1,Ana,1,A\ns1,Ben,1,A\ns1,Cai,1,A\n");
    const std::string pair = folder.Path.string() + "/pair.csv";
    WriteText(pair, "session,observer,onset,code\np1,Ana,1,A\np1,Ben,1,A\n");
    const std::string other = folder.Path.string() + "/other.csv";
    WriteText(other, "session,observer,onset,code\n"
                     "t1,Ana,1,A\nt1,Ben,1,A\nt1,Eve,1,A\n");
    const TImportSelectors unknown =
        Named(ByObservation, {"visit1 Ana", "visit1 Ben", "visit1 Zoe"});
    const TImportSelectors twice = Named(ByTier, {"Ana", "Ben", "Ana"});
    const TImportSelectors observerTwice = Named(ByObserver, {"Ana", "Ben", "Ana"});
    const TImportSelectors observationTwice =
        Named(ByObservation, {"visit1 Ana", "visit1 Ben", "visit1 Ana"});
    const struct {
        const char* Name;
        std::vector<std::string> Sources;
        TImportSelectors Selectors;
        std::string Errors;
    } cases[] = {
        {"a session without one of the team",
         {gap},
         {},
         gap + ":5: error: session 's2' has no events of observer 'Cai'\n"},
        {"two teams",
         {team, other},
         {},
         "error: session 't1' has the observers 'Ana', 'Ben', 'Eve', not the team's 'Ana', "
         "'Ben', 'Cai'\n"},
        {"a team beside a pair",
         {team, pair},
         {},
         "error: the sources hold sessions of two observers and sessions of 3; import a team's "
         "sources apart from a pair's\n"},
        {"an observation the project lacks",
         {Boris},
         unknown,
         Boris + ": observations: error: the project has no observation 'visit1 Zoe' (it has "
                 "'visit1 Ana', 'visit1 Ben', 'visit1 Cai')\n"},
        {"a tier named twice", {Elan}, twice, Elan + ": error: the tier 'Ana' is named twice\n"},
        {"an observer named twice",
         {Tidy},
         observerTwice,
         Tidy + ": error: the observer 'Ana' is named twice\n"},
        {"an observation named twice",
         {Boris},
         observationTwice,
         Boris + ": observations: error: the observation 'visit1 Ana' is named twice\n"},
    };
    for (const auto& c : cases) {
        const TImportResult result = ImportSources(c.Sources, Team(c.Selectors));
        EXPECT_TRUE(result.HasErrors()) << c.Name;
        EXPECT_TRUE(result.Team.Sessions.empty() && result.Study.Sessions.empty()) << c.Name;
        EXPECT_EQ(Errors(result), c.Errors) << c.Name;
    }
}

} // namespace
} // namespace varnik::sources
