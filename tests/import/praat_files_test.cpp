// Praat TextGrids in each text form Praat writes and reads: the long and the short format, UTF-16,
// comments and labels; and what a broken one tells.

#include "import/ImportSources.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace varnik::sources {
namespace {

// The build has to define VARNIK_IMPORT_FIXTURE_DIR. Only the long-format grid is read from there;
// the other grids are texts in the tests, written to a temporary folder.
const std::filesystem::path Fixtures = VARNIK_IMPORT_FIXTURE_DIR;

// Puts the byte order mark FF FE first, then each character as its byte and a zero, so "A" becomes
// 41 00. This is UTF-16 only for ASCII input.
std::string Utf16LittleEndian(const std::string& ascii) {
    std::string text = "\xFF\xFE";
    for (const char c : ascii) {
        text += c;
        // A char is appended here, since appending the literal "\0" would add nothing.
        text += '\0';
    }
    return text;
}

// The defaulted comparison is exact, for times too, and an event without an offset differs from
// one with any offset.
struct TEventSeen {
    std::string Code;
    double Onset = 0;
    std::optional<double> Offset;
    bool operator==(const TEventSeen&) const = default;
};

// Looks at the first session only. With no session at(0) throws, so the test fails instead of
// reading past the end.
std::array<std::vector<TEventSeen>, 2> Seen(const TImportResult& result) {
    std::array<std::vector<TEventSeen>, 2> seen;
    for (int o = 0; o < 2; ++o) {
        for (const TTimedEvent& event : result.Study.Sessions.at(0).Events[o])
            seen[o].push_back({event.Code, event.Onset, event.Offset});
    }
    return seen;
}

TImportResult ImportText(const testing_support::TTemporaryFolder& folder, const std::string& text,
                         std::vector<std::string> tiers = {}) {
    const std::string path = (folder.Path / "grid.TextGrid").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the import opens it. Binary mode keeps each UTF-16 line end as 0A 00 on every platform.
    std::ofstream(path, std::ios::binary) << text;
    TImportSelectors selectors;
    selectors.Tiers = std::move(tiers);
    return ImportSources({path}, selectors);
}

// The short format, UTF-16 and a hand-edited grid with comments give the events of the long
// format Praat writes by default (tests/fixtures/import/praat-two-tiers).
TEST(PraatFiles, EveryTextFormatGivesTheSameEvents) {
    TImportSelectors selectors;
    selectors.Tiers = {"Ana", "Ben"};
    const TImportResult long_ =
        ImportSources({(Fixtures / "praat-two-tiers" / "visit4.TextGrid").string()}, selectors);
    ASSERT_FALSE(long_.HasErrors()) << ImportProblemLine(long_.Problems.front());
    // Ana's tier has six intervals in the short grid but three events here: those with an empty
    // text are pauses and give none. A doubled quote inside a text stands for one quote.
    const std::array<std::vector<TEventSeen>, 2> expected{
        std::vector<TEventSeen>{
            {"Approach", 1.25, 3.5}, {"Groom", 4, 7.75}, {"Play \"ball\"", 7.75, 10}},
        std::vector<TEventSeen>{{"Approach", 1.4, 3.6}, {"Groom", 3.6, 8}, {"Rest", 8, 12.5}}};
    EXPECT_EQ(expected, Seen(long_));

    // Values alone, in a fixed order: a tier is its class, name, start, end and count, then its
    // intervals as start, end, text. The third tier, 'bell', holds a point and is left out by the
    // selectors.
    const std::string short_ =
        "File type = \"ooTextFile short\"\n\"TextGrid\"\n\n0\n12.5\n<exists>\n3\n"
        "\"IntervalTier\"\n\"Ana\"\n0\n12.5\n6\n0\n1.25\n\"\"\n1.25\n3.5\n\"Approach\"\n3.5\n4\n"
        "\"\"\n4\n7.75\n\"Groom\"\n7.75\n10\n\"Play \"\"ball\"\"\"\n10\n12.5\n\"\"\n"
        "\"IntervalTier\"\n\"Ben\"\n0\n12.5\n3\n1.4\n3.6\n\"Approach\"\n3.6\n8\n\"Groom\"\n8\n"
        "12.5\n\"Rest\"\n\"TextTier\"\n\"bell\"\n0\n12.5\n1\n6.1\n\"ding\"\n";
    // Neither the words, the bracketed numbers nor what follows "!" may count as values: were the
    // 1 of "[1]" read as a start, each later value would shift. The pauses have no intervals here,
    // which must not change the events.
    const std::string noisy =
        "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n! edited by hand\n"
        "0s 12.5s <exists> 2 ! start, end, tiers\n"
        "\"IntervalTier\" \"Ana\" 0 12.5 3 ! class, name, start, end, intervals\n"
        "intervals [1]: 1.25 3.5 \"Approach\"\nintervals [2]: 4 7.75 \"Groom\"\n"
        "intervals [3]: 7.75 10 \"Play \"\"ball\"\"\"\n"
        "\"IntervalTier\" \"Ben\" 0 12.5 3\n1.4 3.6 \"Approach\" 3.6 8 \"Groom\" 8 12.5 \"Rest\"\n";
    testing_support::TTemporaryFolder folder;
    for (const std::string& text : {short_, Utf16LittleEndian(short_), noisy}) {
        const TImportResult result = ImportText(folder, text, {"Ana", "Ben"});
        ASSERT_FALSE(result.HasErrors()) << ImportProblemLine(result.Problems.front());
        EXPECT_EQ(expected, Seen(result));
    }
}

TEST(PraatFiles, ABrokenGridIsLocated) {
    const std::string head = "File type = \"ooTextFile\"\nObject class = \"TextGrid\"\n"
                             "xmin = 0\nxmax = 5\ntiers? <exists>\nsize = 2\n";
    const std::string ana = "\"IntervalTier\" \"Ana\" 0 5 1\n0 2 \"Rest\"\n";
    struct TCase {
        std::string Text;
        std::vector<std::string> Tiers;
        std::string Problem;
    };
    const std::vector<TCase> cases{
        {head + ana + "\"IntervalTier\" \"Ben\" 0 5 2\n0 2 \"Rest\"\n",
         {},
         ":11: error: the file ends where an interval's start should stand"},
        {head + ana + "\"IntervalTier\" \"Ben\" 0 5 1\n0 2 \"Rest\n",
         {},
         ":10: error: a text in double quotes is not closed"},
        {head + ana + "\"PitchTier\" \"Ben\" 0 5 0\n",
         {},
         ":9: error: the tier 'Ben' is of class 'PitchTier', neither IntervalTier nor TextTier"},
        {head + ana + "\"TextTier\" \"Ana\" 0 5 1\n-1 \"Rest\"\n",
         {},
         ":10: error: the time -1 is negative"},
        {head + ana + "\"TextTier\" \"Ana\" 0 5 0\n",
         {"Ana", "Ana"},
         ": error: the file has more than one tier 'Ana'; rename one in Praat"},
        {head + ana + "\"TextTier\" \"Ben\" 0 5 0\n",
         {"Ana", "Cy"},
         ": error: the file has no tier 'Cy' (it has 'Ana', 'Ben')"},
    };
    testing_support::TTemporaryFolder folder;
    // Must be the path ImportText writes to, as each message begins with it.
    const std::string path = (folder.Path / "grid.TextGrid").string();
    for (const TCase& c : cases) {
        const TImportResult result = ImportText(folder, c.Text, c.Tiers);
        // Has to stop the test, as front() on an empty list is undefined.
        ASSERT_TRUE(result.HasErrors()) << c.Problem;
        EXPECT_EQ(path + c.Problem, ImportProblemLine(result.Problems.front()));
    }
}

} // namespace
} // namespace varnik::sources
