// The source formats through their registry: which format claims a source by its name and
// content, what a source no format claims lacks, and that every format reads through the
// interface what the import reads.

#include "import/SourceFormat.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {
namespace {

// DetectFormat gives null when no format claims the source; "none" lets the table below expect
// that like any name. Path and content are both passed in, so these sources need not exist on
// disk.
std::string_view DetectedName(std::string_view path, std::string_view text) {
    const TSourceFormat* format = DetectFormat(path, text);
    return format ? format->Name() : "none";
}

TEST(SourceFormats, EachSourceIsClaimedByTheFirstFormatThatKnowsIt) {
    struct TCase {
        std::string_view Path, Text, Format;
    };
    // Each row fixes one rule. The extension counts in either case, and .eaf or .boris suffices
    // without fitting content. For other names the content decides: "observations" must be a key
    // of an object, not an item of an array, and a table's columns may be split by commas or tabs.
    // A BORIS header may stand below other lines, here on the third.
    const std::vector<TCase> cases{
        {"a.eaf", "", "ELAN file"},
        {"a.EAF", "not xml at all", "ELAN file"},
        {"a.xml", "<?xml version=\"1.0\"?>\n<ANNOTATION_DOCUMENT>", "ELAN file"},
        // The ELAN name wins over content of another kind.
        {"a.eaf", "{\"observations\": {}}", "ELAN file"},
        {"a.boris", "", "BORIS project"},
        {"a.json", "  \n{\"observations\": {}}", "BORIS project"},
        {"a.json", "[\"observations\"]", "none"},
        {"a.csv", "session,observer,onset,code\n", "tidy table"},
        {"a.txt", "Session\tObserver\tOnset\tCode\tOffset\n", "tidy table"},
        // A header with both kinds' columns is a tidy table.
        {"a.csv", "session,observer,onset,code,Subject,Behavior,Time,Behavior type\n",
         "tidy table"},
        {"a.tsv", "Time\tSubject\tBehavior\tStatus\n", "BORIS export"},
        {"a.csv", "Observation id,x\n\nTime,Subject,Behavior,Behavior type\n", "BORIS export"},
        {"a.csv", "session,observer,onset\n", "none"},
        {"a.csv", "", "none"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Format, DetectedName(c.Path, c.Text)) << c.Path << " " << c.Text;
}

TEST(SourceFormats, AnUnclaimedSourceIsToldWhatTheNearestFormatLacks) {
    // This header has three of the tidy table's four required columns and none of the BORIS
    // export's, so the tidy table is nearer and only 'code' is named as lacking.
    EXPECT_EQ("the header has no column 'code' (a tidy table needs session, observer, onset and "
              "code; segment and offset are optional)",
              UnknownSourceMessage("a.csv", "session,observer,onset\n"));
    // Three BORIS columns against one tidy one: the BORIS export is nearer.
    EXPECT_EQ("the header has no column 'Behavior type' (a BORIS export needs Subject, Behavior, "
              "Time and Behavior type (or Status), with Observation id when a file holds more "
              "than one observation)",
              UnknownSourceMessage("a.csv", "Subject,Behavior,Time,code\n"));
    // Equally near: the tidy table, the earlier in the registry.
    EXPECT_EQ("the header has no columns 'observer', 'onset' and 'code' (a tidy table needs "
              "session, observer, onset and code; segment and offset are optional)",
              UnknownSourceMessage("a.csv", "session,Subject\n"));
    // Neither format has a column here, so none is nearer. find gives 0 only when the message
    // begins with these words; the rest of it is left open.
    EXPECT_EQ(0u, UnknownSourceMessage("a.csv", "x,y\n").find("not a source that can be imported"));
}

TEST(SourceFormats, AFormatReadingSourcesAloneReadsSeveralAsOneAfterAnother) {
    const std::string first = "session,observer,onset,code\ns1,ana,1,Play\ns1,ben,1.5,Play\n";
    const std::string second = "session,observer,onset,code\ns2,ana,2,Rest\ns2,ben,2,Play\n";
    const TSourceFormat& tidy = TidyTableFormat();
    // What follows holds only for a format that reads each source alone, so the test stops if the
    // tidy table no longer does.
    ASSERT_FALSE(tidy.ReadsSourcesTogether());
    const TSourceRead read = tidy.Read({{"1.csv", first}, {"2.csv", second}}, {});
    ASSERT_FALSE(read.HasErrors());
    ASSERT_EQ(2u, read.Sessions.size());
    EXPECT_EQ("s1", read.Sessions[0].Name);
    EXPECT_EQ("s2", read.Sessions[1].Name);
    // 'Play' occurs three times over the two sources but is listed once: the codes are merged,
    // while the sessions follow one another.
    EXPECT_EQ((std::vector<std::string>{"Play", "Rest"}), read.Codes);

    // The second header lacks both onset and code, yet that counts as one error, and the good
    // source before it adds none.
    const TSourceRead broken = tidy.Read({{"1.csv", first}, {"3.csv", "session,observer\n"}}, {});
    EXPECT_EQ(1, broken.Errors);
    EXPECT_TRUE(broken.HasErrors());
}

// Sources read alone come in the order given; those read together after them, their formats
// in the registry's order: ELAN files before BORIS exports.
TEST(SourceFormats, AnImportOfEveryFormatKeepsTheOrderOfItsSessions) {
    testing_support::TTemporaryFolder folder;
    // Returns the full path, which the import takes as a source and the last check expects as an
    // observer's name. The stream is closed before the return, so the file is complete when it is
    // read.
    const auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = (folder.Path / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    // Without an 'Observation id' column an export is one observation, so it takes this file and
    // the next to make a pair.
    const std::string export1 =
        write("ana.tsv", "Time\tSubject\tBehavior\tStatus\n1\tKid\tLook\tPOINT\n");
    const std::string export2 =
        write("ben.tsv", "Time\tSubject\tBehavior\tStatus\n1.5\tKid\tLook\tPOINT\n");
    // One file with two tiers, A and B, is a pair by itself, and its session is named after the
    // file.
    const std::string elan =
        write("two.eaf",
              "<ANNOTATION_DOCUMENT><TIME_ORDER><TIME_SLOT TIME_SLOT_ID=\"1\" "
              "TIME_VALUE=\"0\"/><TIME_SLOT TIME_SLOT_ID=\"2\" TIME_VALUE=\"900\"/></TIME_ORDER>"
              "<TIER TIER_ID=\"A\"><ANNOTATION><ALIGNABLE_ANNOTATION ANNOTATION_ID=\"a\" "
              "TIME_SLOT_REF1=\"1\" TIME_SLOT_REF2=\"2\"><ANNOTATION_VALUE>nod</"
              "ANNOTATION_VALUE></ALIGNABLE_ANNOTATION></ANNOTATION></TIER>"
              "<TIER TIER_ID=\"B\"><ANNOTATION><ALIGNABLE_ANNOTATION ANNOTATION_ID=\"b\" "
              "TIME_SLOT_REF1=\"1\" TIME_SLOT_REF2=\"2\"><ANNOTATION_VALUE>nod</"
              "ANNOTATION_VALUE></ALIGNABLE_ANNOTATION></ANNOTATION></TIER></ANNOTATION_DOCUMENT>");
    const std::string tidy =
        write("table.csv", "session,observer,onset,code\ntidy,a,1,Look\ntidy,b,1,Look\n");
    // The project's two observations, x and y, make one session, 'x+y'.
    const std::string project =
        write("p.boris", R"({"observations": {"x": {"events": [[1, "", "Look", "", ""]]},
                                        "y": {"events": [[2, "", "Look", "", ""]]}}})");
    // The order is mixed on purpose. The table and the project are read alone and come first, as
    // given; then the ELAN file, then the two exports as one session, though one opens the list
    // and the other ends it.
    const TImportResult result = ImportSources({export1, tidy, elan, project, export2}, {});
    ASSERT_FALSE(result.HasErrors()) << ImportProblemLine(result.Problems.front());
    std::vector<std::string> names;
    for (const TTimedSession& session : result.Study.Sessions)
        names.push_back(session.Name);
    // Five sources give four sessions. The test must stop on any other number, because the lines
    // below index up to 3.
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ("tidy", names[0]);
    EXPECT_EQ("x+y", names[1]);
    EXPECT_EQ("two", names[2]);
    EXPECT_EQ((std::array<std::string, 2>{export1, export2}),
              result.Study.Sessions[3].ObserverNames);
}

// Compares addresses, so each accessor must return the very object the registry points to; an
// equal copy would not be found. A count of 1 rules out both a missing and a doubled entry.
TEST(SourceFormats, EveryFormatIsInTheRegistryOnce) {
    const std::vector<const TSourceFormat*>& formats = SourceFormats();
    for (const TSourceFormat* format :
         {&ElanFormat(), &BorisProjectFormat(), &TidyTableFormat(), &BorisTableFormat()})
        EXPECT_EQ(1, std::count(formats.begin(), formats.end(), format)) << format->Name();
}

} // namespace
} // namespace varnik::sources
