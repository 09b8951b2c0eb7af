// A line list's fingerprint tells a list read before from any other: a run reuses the segments
// it kept only for the very lines it kept them from.

#include "core/state/KeptSegments.h"
#include "core/state/LineList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnik {
namespace {

TEST(LinesFingerprint, ABytesChangeOrALineEndMovedIsSeen) {
    const std::string base = "Event (A B) ;\n<s> A B A B A B A B A B ;\nB A /\n";
    const TLineList list = TLineList::FromText(base);
    EXPECT_EQ(FingerprintOf(list), FingerprintOf(list));
    // Other texts of the same line count: each must hash apart from the base.
    const std::vector<std::string> others{
        "Event (A B) ;\n<s> A B A B A B A B A A ;\nB A /\n",  // a byte in a long line
        "Event (A B) ;\n<s> A B A B A B A B A B ;\nB B /\n",  // a byte in a short line
        "Event (A B) ;\n<s> A B A B A B A B A B\n; B A /\n",  // a line end moved
        "Event (A B) ;\n<s> A B A B A B A B A B ; \nB A /\n", // a trailing blank
    };
    for (const std::string& text : others) {
        const TLineList other = TLineList::FromText(text);
        ASSERT_EQ(list.Count(), other.Count()) << text;
        EXPECT_NE(FingerprintOf(list).Hash, FingerprintOf(other).Hash) << text;
    }
}

} // namespace
} // namespace varnik
