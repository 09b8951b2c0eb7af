// The line list's sparse index: any line in any order, lines put in front and taken off,
// and an index that costs next to nothing beside the text, even for blank lines.

#include "core/state/LineList.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace varnik {
namespace {

// The lines of text split the plain way, to compare the list against.
std::vector<std::string> ReferenceLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

// Lines of 0 to 9 characters, every fifth up to 49, with every kind of line end, ending
// with or without one: line ends fall on every byte of a block of any size searched.
std::string MixedText(std::mt19937& random, int lines) {
    const char* ends[] = {"\n", "\r", "\r\n"};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text.append(random() % (random() % 5 == 0 ? 50 : 10),
                    static_cast<char>('a' + random() % 26));
        if (i + 1 < lines || random() % 2 == 0)
            text += ends[random() % 3];
    }
    return text;
}

TEST(LineIndex, EveryLineInAnyOrder) {
    std::mt19937 random(7);
    for (const int lineCount : {0, 1, 2, 3, 5, 8, 63, 64, 65, 200, 1000, 3000}) {
        SCOPED_TRACE(lineCount);
        const std::string text = MixedText(random, lineCount);
        const std::vector<std::string> expected = ReferenceLines(text);
        const TLineList list = TLineList::FromText(text);
        ASSERT_EQ(expected.size(), list.Count());
        EXPECT_EQ(expected, list.ToVector()) << "in order";
        std::vector<std::size_t> order(expected.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t i : order)
            ASSERT_EQ(expected[i], list.Line(i)) << "line " << i;
        for (std::size_t i = expected.size(); i-- > 0;)
            ASSERT_EQ(expected[i], list.Line(i)) << "backwards, line " << i;
        EXPECT_THROW(list.Line(expected.size()), std::out_of_range);
    }
}

TEST(LineIndex, LinesPutInFrontAndTakenOff) {
    std::string text;
    for (int i = 0; i < 150; ++i)
        text += "line " + std::to_string(i) + "\n";
    TLineList list = TLineList::FromText(text);
    // The rest of line 100 as the reader leaves it: a view into the list's own text.
    const std::string_view rest = list.Line(100).substr(5);
    list.RemoveFirst(101);
    list.InsertFirst(rest);
    list.InsertFirstOwned("own text");
    list.InsertFirst("copied");
    ASSERT_EQ(52u, list.Count());
    EXPECT_EQ("copied", list.Line(0));
    EXPECT_EQ("own text", list.Line(1));
    EXPECT_EQ("100", list.Line(2));
    EXPECT_EQ("line 101", list.Line(3));
    EXPECT_EQ("line 149", list.Line(51));

    const TLineList moved = std::move(list);
    EXPECT_EQ("100", moved.Line(2)) << "the line in front follows the text";

    TLineList shortened = TLineList::FromText(text);
    shortened.InsertFirst("front");
    shortened.RemoveFirst(2);
    EXPECT_EQ("line 1", shortened.Line(0));
    shortened.RemoveFirst(1000);
    EXPECT_TRUE(shortened.Empty());
}

[[maybe_unused]] std::size_t BytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// 4 MB of blank lines are 4 million lines: an index entry for each would cost several
// times the text.
TEST(LineIndex, BlankLinesCostAlmostNothingBesideTheText) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own account";
#else
    constexpr std::size_t Size = 4 << 20;
    std::string text(Size, '\n');
    const std::size_t before = BytesInUse();
    const TLineList list = TLineList::FromText(std::move(text));
    const std::size_t index = BytesInUse() - before;
    EXPECT_EQ(Size, list.Count());
    EXPECT_EQ("", list.Line(Size - 1));
    EXPECT_LT(index, Size / 8) << "index bytes: " << index;
#endif
}

} // namespace
} // namespace varnik
