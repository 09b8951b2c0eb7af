// Kept texts: equal texts of one table are one kept text, equal texts of two tables still
// compare equal, the empty text is the default; and the timed run reads a code by its text
// whichever table kept it.

#include "core/base/NotesSink.h"
#include "core/run/TimedRun.h"
#include "core/state/SharedTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnik {
namespace {

TEST(SharedTexts, KeepsEachTextOnce) {
    TSharedTexts texts;
    bool added = false;
    const TSharedText first = texts.Kept("look", &added);
    EXPECT_TRUE(added);
    const TSharedText again = texts.Kept(std::string("look"), &added);
    EXPECT_FALSE(added);
    EXPECT_EQ(first.Identity(), again.Identity());
    const TSharedText other = texts.Kept("looks", &added);
    EXPECT_TRUE(added);
    EXPECT_NE(first.Identity(), other.Identity());
    EXPECT_EQ(other.Text(), "looks");
}

TEST(SharedTexts, ComparesByText) {
    TSharedTexts one, two;
    EXPECT_EQ(one.Kept("a"), two.Kept("a"));
    EXPECT_FALSE(one.Kept("a") == two.Kept("b"));
    EXPECT_EQ(TSharedText(), "");
    EXPECT_EQ(TSharedText().Text(), one.Kept("").Text());
    EXPECT_TRUE(TSharedText("x") < TSharedText("y"));
    EXPECT_EQ(std::string("x") + TSharedText("y"), "xy");
}

// A kept text lives as long as its last holder, past its table, through copies and moves.
TEST(SharedTexts, AKeptTextOutlivesItsTable) {
    TSharedText kept;
    std::vector<TSharedText> copies;
    {
        TSharedTexts texts;
        kept = texts.Kept("a code longer than a short string's room");
        copies.assign(3, texts.Kept("a code longer than a short string's room"));
    }
    TSharedText moved = std::move(copies[0]);
    copies[1] = copies[1];
    copies[2] = std::move(copies[2]);
    const TSharedText& self = copies[2];
    copies[2] = self;
    EXPECT_EQ(kept.Identity(), moved.Identity());
    for (const TSharedText& text : {kept, moved, copies[1], copies[2]})
        EXPECT_EQ(text, "a code longer than a short string's room");
    EXPECT_TRUE(copies[0].empty()); // moved from
}

// Observer 1's codes kept by one table, observer 2's by another, a third session's made one
// by one: the same texts, so the run pairs them as codes of one table.
TEST(SharedTexts, TheRunReadsCodesByTheirText) {
    const std::vector<std::string> codes1 = {"b", "a", "c", "a", "b", "c", "c", "a"};
    const std::vector<std::string> codes2 = {"b", "a", "a", "a", "b", "c", "b", "a"};
    TSharedTexts first, second;
    TTimedStudy study;
    for (int s = 0; s < 2; ++s) {
        TTimedSession& session = study.Sessions.emplace_back();
        session.Name = std::to_string(s);
        for (std::size_t k = 0; k < codes1.size(); ++k) {
            const double onset = static_cast<double>(k);
            session.Events[0].push_back({s == 0 ? first.Kept(codes1[k]) : TSharedText(codes1[k]),
                                         onset,
                                         std::nullopt,
                                         {},
                                         {}});
            session.Events[1].push_back({s == 0 ? second.Kept(codes2[k]) : TSharedText(codes2[k]),
                                         onset,
                                         std::nullopt,
                                         {},
                                         {}});
        }
    }
    TNotesCounter notes;
    const TTimedRunResult result = RunTimedStudy(study, {}, notes);
    EXPECT_EQ(result.Codes, (std::vector<std::string>{"-", "a", "b", "c"}));
    // Per session: a-a 3, b-b 2, c-c 1, c-a 1, c-b 1; both sessions alike.
    const auto at = [&](int a, int b) { return result.Counts[a][b]; };
    EXPECT_EQ(at(1, 1), 6);
    EXPECT_EQ(at(2, 2), 4);
    EXPECT_EQ(at(3, 3), 2);
    EXPECT_EQ(at(3, 1), 2);
    EXPECT_EQ(at(3, 2), 2);
    EXPECT_EQ(result.Sessions[0].Counts.Matrix(), result.Sessions[1].Counts.Matrix());
}

} // namespace
} // namespace varnik
