// What a source offers to choose two of, as the window lists it before the study is read: the
// import's own reading of every format, in the source's order.

#include "import/SourceFormat.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace varnik::sources {
namespace {

const std::string Fixtures = VARNIK_IMPORT_FIXTURE_DIR;

TEST(SourceChoices, EveryFormatListsWhatItOffersInItsOrder) {
    using TKind = TSourceChoices::TKind;
    struct TCase {
        std::string Path;
        TKind Kind;
        std::vector<std::string> Names;
    };
    const std::vector<TCase> cases{
        {Fixtures + "/boris-two-videos/study.boris",
         TKind::Observations,
         {"park-Cai", "park-Dee", "park-Eli", "yard-Cai", "yard-Dee", "yard-Eli"}},
        {Fixtures + "/boris-export/events.csv", TKind::Observations, {"visit3 Ana", "visit3 Ben"}},
        {Fixtures + "/observer-xt-export/events.txt",
         TKind::Observations,
         {"visit6_Ana", "visit6_Ben"}},
        {Fixtures + "/elan-two-annotators/annotators.eaf",
         TKind::Tiers,
         {"Ana", "Ben", "Ana notes", "Mother (Ana)"}},
        {Fixtures + "/praat-two-tiers/visit4.TextGrid", TKind::Tiers, {"Ana", "Ben", "bell"}},
        {Fixtures + "/datavyu-two-columns/visit7.csv",
         TKind::Tiers,
         {"gesture", "rel_gesture", "notes"}},
        {Fixtures + "/tidy-table/sessions.csv", TKind::Observers, {"Ana", "Ben"}},
        {Fixtures + "/no-such-file.csv", TKind::None, {}},
    };
    for (const TCase& c : cases) {
        const TSourceChoices choices = SourceChoicesOf(c.Path);
        EXPECT_EQ(c.Kind, choices.Kind) << c.Path;
        EXPECT_EQ(c.Names, choices.Names) << c.Path;
    }
}

// ELAN's empty "default" tier is no observer, as the import does not count it.
TEST(SourceChoices, AnEmptyDefaultTierIsNotOffered) {
    testing_support::TTemporaryFolder folder;
    const std::string path = (folder.Path / "new.eaf").string();
    std::ofstream(path) << "<ANNOTATION_DOCUMENT><TIME_ORDER/><TIER TIER_ID=\"default\"/>"
                           "<TIER TIER_ID=\"ana\"/><TIER TIER_ID=\"ben\"/></ANNOTATION_DOCUMENT>";
    EXPECT_EQ((std::vector<std::string>{"ana", "ben"}), SourceChoicesOf(path).Names);
}

} // namespace
} // namespace varnik::sources
