// ELAN files as annotators leave them: subdivided tiers whose inner boundaries have no time,
// faults on tiers nobody chose, intervals still to be coded, the empty tier every new file has.

#include "import/ImportSources.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace varnik::sources {
namespace {

// Writes small ELAN documents from tables of time slots and tiers, imports them with a given
// choice of tiers and checks the times, observers and problem lines that result. Annotations point
// to slots by id, so a slot without a time can serve as the shared boundary of two neighbours. Eaf
// turns the tables into XML, Imported saves and reads it, and Spans reduces events to their times.
// Expected messages contain line numbers and annotation ids, which follow from how Eaf lays out
// its lines; a change to that layout changes them.
struct TSlotText {
    const char* Id;
    const char* Time; // nullptr: no TIME_VALUE
};

// Begin and End are ids of slots, not times. Value goes into the XML as it stands, so it must not
// contain characters that need escaping.
struct TAnnotationText {
    const char* Begin;
    const char* End;
    const char* Value;
};

struct TTierText {
    const char* Id;
    const char* Parent; // nullptr: a root tier
    std::vector<TAnnotationText> Annotations;
};

// The line layout is part of the contract: four lines of head, one for each slot, one to close the
// time order, then for each tier an opening line, one line for each annotation and a closing line.
std::string Eaf(const std::vector<TSlotText>& slots, const std::vector<TTierText>& tiers) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ANNOTATION_DOCUMENT "
                       "FORMAT=\"3.0\" VERSION=\"3.0\">\n<HEADER TIME_UNITS=\"milliseconds\"/>\n"
                       "<TIME_ORDER>\n";
    for (const TSlotText& slot : slots) {
        // A slot without a time loses the whole attribute; an empty TIME_VALUE would be a
        // different case.
        text += std::string("<TIME_SLOT TIME_SLOT_ID=\"") + slot.Id + "\"" +
                (slot.Time ? std::string(" TIME_VALUE=\"") + slot.Time + "\"" : "") + "/>\n";
    }
    text += "</TIME_ORDER>\n";
    // Counts over all tiers, so annotation ids are unique in the document and do not restart at a1
    // in each tier.
    int id = 0;
    for (const TTierText& tier : tiers) {
        // Having a parent also decides the linguistic type: child tiers are "parts", which is
        // declared below as a Time_Subdivision, and root tiers are "words", which has no
        // constraint.
        text += std::string("<TIER LINGUISTIC_TYPE_REF=\"") + (tier.Parent ? "parts" : "words") +
                "\" TIER_ID=\"" + tier.Id + "\"" +
                (tier.Parent ? std::string(" PARENT_REF=\"") + tier.Parent + "\"" : "") + ">\n";
        for (const TAnnotationText& a : tier.Annotations) {
            text += "<ANNOTATION><ALIGNABLE_ANNOTATION ANNOTATION_ID=\"a" + std::to_string(++id) +
                    "\" TIME_SLOT_REF1=\"" + a.Begin + "\" TIME_SLOT_REF2=\"" + a.End +
                    "\"><ANNOTATION_VALUE>" + a.Value +
                    "</ANNOTATION_VALUE></ALIGNABLE_ANNOTATION></ANNOTATION>\n";
        }
        text += "</TIER>\n";
    }
    text += "<LINGUISTIC_TYPE LINGUISTIC_TYPE_ID=\"words\" TIME_ALIGNABLE=\"true\"/>\n"
            "<LINGUISTIC_TYPE CONSTRAINTS=\"Time_Subdivision\" LINGUISTIC_TYPE_ID=\"parts\" "
            "TIME_ALIGNABLE=\"true\"/>\n</ANNOTATION_DOCUMENT>\n";
    return text;
}

// Keeps the path beside the result because the problem lines begin with it.
struct TElanCase {
    std::string Path;
    TImportResult Result;
};

// The file name is fixed, so a second call with the same folder overwrites the first file. An
// empty list of tiers leaves the choice to the import.
TElanCase Imported(const testing_support::TTemporaryFolder& folder, const std::string& text,
                   std::vector<std::string> tiers) {
    const std::string path = (folder.Path / "case.eaf").string();
    std::ofstream(path, std::ios::binary) << text;
    TImportSelectors selectors;
    selectors.Tiers = std::move(tiers);
    return {path, ImportSources({path}, selectors)};
}

std::vector<std::pair<double, double>> Spans(const std::vector<TTimedEvent>& events) {
    std::vector<std::pair<double, double>> spans;
    // An event without an offset becomes a span of zero length, so it still takes its place in the
    // list.
    for (const TTimedEvent& event : events)
        spans.emplace_back(event.Onset, event.Offset.value_or(event.Onset));
    return spans;
}

// A word subdivided into parts whose inner boundaries have no time: ELAN spreads them evenly
// over the word, in whole milliseconds, not between the nearest timed slots of the time order
// (here slots of another tier, which would give 1250 and 2750 ms).
TEST(ElanFiles, UnalignedBoundariesAreSpreadOverTheirParentAsElanSpreadsThem) {
    testing_support::TTemporaryFolder folder;
    // Slots are listed in time order with those of the other tier mixed in. In the second word, o2
    // at 5100 lies between p3 and p4; halving the gaps between timed neighbours would give 5050
    // and 5550 instead of 5333 and 5666.
    const std::string text = Eaf({{"w1", "1000"},
                                  {"p1", nullptr},
                                  {"o1", "1500"},
                                  {"p2", nullptr},
                                  {"w2", "4000"},
                                  {"w3", "5000"},
                                  {"p3", nullptr},
                                  {"o2", "5100"},
                                  {"p4", nullptr},
                                  {"w4", "6000"}},
                                 {{"words", nullptr, {{"w1", "w2", "hello"}, {"w3", "w4", "you"}}},
                                  {"parts",
                                   "words",
                                   {{"w1", "p1", "he"},
                                    {"p1", "p2", "l"},
                                    {"p2", "w2", "lo"},
                                    {"w3", "p3", "y"},
                                    {"p3", "p4", "o"},
                                    {"p4", "w4", "u"}}},
                                  {"other", nullptr, {{"w1", "o1", "he"}, {"o1", "o2", "l"}}}});
    // The tier "words" is not chosen, yet the parts take their outer times and their spacing from
    // it, so the import must read a parent that nobody selected.
    const TElanCase c = Imported(folder, text, {"parts", "other"});
    ASSERT_FALSE(c.Result.HasErrors()) << ImportProblemLine(c.Result.Problems.front());
    ASSERT_EQ(1u, c.Result.Study.Sessions.size());
    // 1000 + k * 1000; then 5000 + k * trunc(1000 / 3) = 5333, 5666.
    EXPECT_EQ((std::vector<std::pair<double, double>>{
                  {1, 2}, {2, 3}, {3, 4}, {5, 5.333}, {5.333, 5.666}, {5.666, 6}}),
              Spans(c.Result.Study.Sessions[0].Events[0]));
}

// Only the chosen tiers' faults stop the import; an interval still to be coded is left out
// with a warning that counts such intervals.
TEST(ElanFiles, FaultsCountOnlyOnTheChosenTiers) {
    testing_support::TTemporaryFolder folder;
    // Only the draft tier refers to the slot "bad", so its negative time matters only when that
    // tier is chosen.
    const std::vector<TSlotText> slots{
        {"t1", "1000"}, {"t2", "2000"}, {"t3", "3000"}, {"bad", "-40"}, {"t4", "4000"}};
    // The second and third annotations of ana, one empty and one a single blank, both count as
    // having no value. That gives the 2 in the warning and leaves one event.
    const std::vector<TTierText> tiers{
        {"ana", nullptr, {{"t1", "t2", "Play"}, {"t2", "t3", ""}, {"t3", "t4", " "}}},
        {"ben", nullptr, {{"t1", "t3", "Play"}}},
        {"draft", nullptr, {{"bad", "t4", "Rest"}}}};
    const TElanCase chosen = Imported(folder, Eaf(slots, tiers), {"ana", "ben"});
    ASSERT_FALSE(chosen.Result.HasErrors()) << ImportProblemLine(chosen.Result.Problems.front());
    ASSERT_EQ(1u, chosen.Result.Problems.size());
    EXPECT_EQ(chosen.Path + ":11: TIER[@TIER_ID='ana']: warning: 2 annotations have no value and "
                            "are left out",
              ImportProblemLine(chosen.Result.Problems[0]));
    EXPECT_EQ(1u, chosen.Result.Study.Sessions[0].Events[0].size());

    const TElanCase faulty = Imported(folder, Eaf(slots, tiers), {"ana", "draft"});
    ASSERT_TRUE(faulty.Result.HasErrors());
    EXPECT_EQ(faulty.Path + ":20: TIER[@TIER_ID='draft']/ANNOTATION[1] (a5): error: the time slot "
                            "'bad' has the time value '-40', not a whole, positive number of "
                            "milliseconds",
              ImportProblemLine(faulty.Result.Problems.back()));
}

// ELAN gives every new file a tier "default": left empty, it is no observer.
TEST(ElanFiles, AnEmptyDefaultTierIsNoTier) {
    testing_support::TTemporaryFolder folder;
    const std::vector<TSlotText> slots{{"t1", "1000"}, {"t2", "2000"}};
    // No tiers are named here, so the import has to arrive at exactly two by itself; it can do so
    // only by passing over the empty one.
    const TElanCase c = Imported(folder,
                                 Eaf(slots, {{"default", nullptr, {}},
                                             {"ana", nullptr, {{"t1", "t2", "Play"}}},
                                             {"ben", nullptr, {{"t1", "t2", "Rest"}}}}),
                                 {});
    ASSERT_FALSE(c.Result.HasErrors()) << ImportProblemLine(c.Result.Problems.front());
    EXPECT_EQ((std::array<std::string, 2>{"ana", "ben"}), c.Result.Study.Sessions[0].ObserverNames);

    // A single annotation makes "default" a tier like the others. Three are then left, and the
    // import must ask for a choice instead of picking two.
    const TElanCase coded = Imported(folder,
                                     Eaf(slots, {{"default", nullptr, {{"t1", "t2", "Play"}}},
                                                 {"ana", nullptr, {{"t1", "t2", "Play"}}},
                                                 {"ben", nullptr, {{"t1", "t2", "Rest"}}}}),
                                     {});
    ASSERT_TRUE(coded.Result.HasErrors());
    EXPECT_EQ(coded.Path + ": error: the file has 3 tiers ('default', 'ana', 'ben'); name the two "
                           "to compare with --tier twice",
              ImportProblemLine(coded.Result.Problems.front()));
}

} // namespace
} // namespace varnik::sources
