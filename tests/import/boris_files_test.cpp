// BORIS's files as BORIS writes them, each case shaped after a file that today's researchers
// have: the aggregated-events export, modifiers from a project and from its export, events
// without a subject, an observation coded as empty.

#include "import/BorisConventions.h"
#include "import/ImportSources.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace varnik::sources {
namespace {

std::string Written(const testing_support::TTemporaryFolder& folder, const std::string& name,
                    const std::string& text) {
    const std::string path = (folder.Path / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct TEventSeen {
    std::string Code;
    double Onset = 0;
    std::optional<double> Offset;
    bool operator==(const TEventSeen&) const = default;
};

std::vector<TEventSeen> Seen(const std::vector<TTimedEvent>& events) {
    std::vector<TEventSeen> seen;
    for (const TTimedEvent& event : events)
        seen.push_back({event.Code, event.Onset, event.Offset});
    return seen;
}

std::string FirstProblem(const TImportResult& result) {
    return result.Problems.empty() ? std::string() : ImportProblemLine(result.Problems.front());
}

// The aggregated export has one row a state bout (STATE with its start and stop) and one a
// point (POINT, start and stop equal), grouped by behaviour rather than in order of time.
TEST(BorisFiles, TheAggregatedExportGivesTheEventsOfTheEventsExport) {
    testing_support::TTemporaryFolder folder;
    const std::string header =
        "Observation id,Observation date,Description,Observation type,Source,Time offset (s),"
        "Coding duration,Media duration (s),FPS,Subject,Observation duration by subject by "
        "observation,Behavior,Behavioral category,Modifier #1,Behavior type,Start (s),Stop (s),"
        "Duration (s),Media file name,Image index start,Image index stop,Image file path start,"
        "Image file path stop,Comment start,Comment stop\n";
    const std::string row = "2026-03-02 10:20:00,,Media file,player #1:v.mp4,0.0,30.000,"
                            "30.000,25.000,Infant,20.5,";
    const std::string path =
        Written(folder, "aggregated.csv",
                header + "ana," + row + "Play,Not defined,,POINT,4.500,4.500,NA,v.mp4,,,,,,\n" +
                    "ana," + row + "Rest,Not defined,,STATE,1.000,3.000,2.000,v.mp4,,,,,,\n" +
                    "ana," + row + "Rest,Not defined,,STATE,6.250,9.000,2.750,v.mp4,,,,,,\n" +
                    "ben," + row + "Rest,Not defined,,STATE,1.200,8.500,7.300,v.mp4,,,,,,\n" +
                    "ben," + row + "Play,Not defined,,POINT,4.000,4.000,NA,v.mp4,,,,,,\n");
    const TImportResult result = ImportSources({path}, {});
    ASSERT_FALSE(result.HasErrors()) << FirstProblem(result);
    ASSERT_EQ(1u, result.Study.Sessions.size());
    const TTimedSession& session = result.Study.Sessions[0];
    EXPECT_EQ((std::array<std::string, 2>{"ana", "ben"}), session.ObserverNames);
    EXPECT_EQ((std::vector<TEventSeen>{{"Rest", 1, 3}, {"Play", 4.5, {}}, {"Rest", 6.25, 9}}),
              Seen(session.Events[0]));
    EXPECT_EQ((std::vector<TEventSeen>{{"Rest", 1.2, 8.5}, {"Play", 4, {}}}),
              Seen(session.Events[1]));

    TImportSelectors stops;
    stops.StateEvents = TStateEvents::StartStop;
    const TImportResult withStops = ImportSources({path}, stops);
    ASSERT_FALSE(withStops.HasErrors()) << FirstProblem(withStops);
    EXPECT_EQ(
        (std::vector<TEventSeen>{{"Rest", 1.2, 8.5}, {"Play", 4, {}}, {"Rest-stop", 8.5, {}}}),
        Seen(withStops.Study.Sessions[0].Events[1]));

    const std::string bad =
        Written(folder, "bad.csv",
                header + "ana," + row + "Rest,Not defined,,STATE,5.000,3.000,NA,v.mp4,,,,,,\n" +
                    "ana," + row + "Rest,Not defined,,BOUT,6.000,7.000,NA,v.mp4,,,,,,\n");
    const TImportResult refused = ImportSources({bad}, {});
    ASSERT_EQ(2u, refused.Problems.size());
    EXPECT_EQ(bad + ":2: error: the stop '3.000' is before the start '5.000'",
              ImportProblemLine(refused.Problems[0]));
    EXPECT_EQ(bad + ":3: error: the behavior type 'BOUT' is none of POINT and STATE",
              ImportProblemLine(refused.Problems[1]));
}

// A project keeps an event's modifiers as one string, a set after a '|'; its events export
// writes one column a set. Both give one code for the same event.
TEST(BorisFiles, ModifiersGiveOneCodeFromAProjectAndFromItsExport) {
    struct TCase {
        std::vector<std::string_view> Modifiers;
        const char* Code;
    };
    const std::vector<TCase> cases{
        {{"2|3"}, "2 sets|2|3"},        // a project's string
        {{"2", "3"}, "2 sets|2|3"},     // the export's columns
        {{"walk|None"}, "2 sets|walk"}, // a set with nothing chosen
        {{"walk", "None"}, "2 sets|walk"},
        {{"walk ", ""}, "2 sets|walk"}, // trailing blanks, an empty column
        {{""}, "2 sets"},
        {{}, "2 sets"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Code, CodeWithModifiers("2 sets", c.Modifiers)) << c.Code;

    testing_support::TTemporaryFolder folder;
    const std::string project = Written(folder, "p.boris", R"({"observations": {
        "a": {"events": [[1.0, "", "2 sets", "2|3", ""], [2.0, "", "2 sets", "walk|None", ""]]},
        "b": {"events": [[1.5, "", "2 sets", "2|3 ", ""]]}}})");
    const std::string exported =
        Written(folder, "e.tsv",
                "Observation id\tSubject\tBehavior\tModifier #1\tModifier #2\tBehavior type\tTime\n"
                "a\t\t2 sets\t2\t3\tPOINT\t1.0\na\t\t2 sets\twalk\tNone\tPOINT\t2.0\n"
                "b\t\t2 sets\t2\t3 \tPOINT\t1.5\n");
    TImportSelectors selectors;
    selectors.WithModifiers = true;
    const TImportResult fromProject = ImportSources({project}, selectors);
    const TImportResult fromExport = ImportSources({exported}, selectors);
    ASSERT_FALSE(fromProject.HasErrors()) << FirstProblem(fromProject);
    ASSERT_FALSE(fromExport.HasErrors()) << FirstProblem(fromExport);
    for (int o = 0; o < 2; ++o)
        EXPECT_EQ(Seen(fromProject.Study.Sessions[0].Events[o]),
                  Seen(fromExport.Study.Sessions[0].Events[o]));
    EXPECT_EQ((std::vector<TEventSeen>{{"2 sets|2|3", 1, {}}, {"2 sets|walk", 2, {}}}),
              Seen(fromExport.Study.Sessions[0].Events[0]));
}

// BORIS names events without a subject "No focal subject" in its dialogs and its aggregated
// export and leaves the subject empty in projects and events exports.
TEST(BorisFiles, NoFocalSubjectSelectsTheEventsWithoutASubject) {
    testing_support::TTemporaryFolder folder;
    const std::string project = Written(folder, "p.boris", R"({
        "subjects_conf": {"0": {"name": "Mo"}},
        "observations": {
          "a": {"events": [[1.0, "", "Groom", "", ""], [2.0, "Mo", "Sniff", "", ""]]},
          "b": {"events": [[1.5, "", "Groom", "", ""]]}}})");
    const std::string exported =
        Written(folder, "e.csv",
                "Observation id,Subject,Behavior,Behavior type,Time\n"
                "a,No focal subject,Groom,POINT,1\na,Mo,Sniff,POINT,2\nb,,Groom,POINT,1.5\n");
    TImportSelectors selectors;
    selectors.Subject = std::string(NoFocalSubject);
    for (const std::string& path : {project, exported}) {
        const TImportResult result = ImportSources({path}, selectors);
        ASSERT_FALSE(result.HasErrors()) << FirstProblem(result);
        ASSERT_EQ(1u, result.Study.Sessions.size()) << path;
        EXPECT_EQ((std::vector<TEventSeen>{{"Groom", 1, {}}}),
                  Seen(result.Study.Sessions[0].Events[0]))
            << path;
        EXPECT_EQ(1u, result.Study.Sessions[0].Events[1].size()) << path;
    }
}

// An observation without events is a session the other observer coded alone: the timed
// analysis counts its events as unpaired, so the import reads it with a warning.
TEST(BorisFiles, AnObservationWithoutEventsIsAnEmptySession) {
    testing_support::TTemporaryFolder folder;
    const std::string project = Written(folder, "p.boris", R"({"observations": {
          "a": {"events": [[1.0, "", "Groom", "", ""]]}, "b": {"events": []}}})");
    const TImportResult result = ImportSources({project}, {});
    ASSERT_FALSE(result.HasErrors()) << FirstProblem(result);
    ASSERT_EQ(1u, result.Study.Sessions.size());
    EXPECT_EQ(1u, result.Study.Sessions[0].Events[0].size());
    EXPECT_TRUE(result.Study.Sessions[0].Events[1].empty());
    EXPECT_EQ(project + ": observations[\"b\"].events: warning: the observation has no events: "
                        "read as a session without events",
              FirstProblem(result));
}

} // namespace
} // namespace varnik::sources
