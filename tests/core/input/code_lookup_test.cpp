// The hashed code lookup of the token passes against CodeIndex, the row-by-row comparison:
// the same row for every token, with letter case, duplicate codes, the empty code, codes
// longer than eight bytes that differ only inside, and more codes than the limit; built from
// the code table or from a list of codes.

#include "core/input/CodeLookup.h"
#include "core/input/TokenReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace varnik {
namespace {

// Rows 1..K of the code table; any number of rows, the limit of 25 is not checked here.
void SetCodes(TAnalysisState& state, const std::vector<std::string>& codes) {
    state.CodeCount = static_cast<int>(codes.size());
    state.CodeTable.clear();
    for (const std::string& code : codes)
        state.CodeTable.push_back({code, code});
}

TEST(CodeLookup, FindsTheRowCodeIndexFinds) {
    std::mt19937 rng(13);
    const std::vector<std::string> pool = {
        "A", "a", "B", "AB", "Ab", "", "é", "\xE9", "Aggression", "Aggressive", "Aggressione",
        "looking at", "12345678", "123456789", "123456788", "x1234567y", "x1234568y", ";", "(",
        "A)", "Z", "z", "\x01", "\xFF\xFF", "abcdefgh1", "abcdefgh2", "abcdefghi1", "q", "Q", "qq",
        // Codes of three to seven bytes that differ in one middle byte only.
        "abc", "axc", "abcd", "abxd", "abcde", "abxde", "abcdef", "abcxef", "abcdefg", "abcxefg",
        "abcdefx"};
    const auto pick = [&] {
        return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
    };
    for (int trial = 0; trial < 2000; ++trial) {
        TAnalysisState state;
        const int count = std::uniform_int_distribution<int>(0, trial % 10 == 0 ? 30 : 25)(rng);
        std::vector<std::string> codes;
        for (int i = 0; i < count; ++i)
            codes.push_back(pick()); // duplicates too
        SetCodes(state, codes);
        const TCodeLookup lookup(state);
        const TCodeLookup fromList(codes); // a file's own list, before any code table
        for (const std::string& token : pool) {
            ASSERT_EQ(CodeIndex(state, token), lookup.Find(token)) << "token [" << token << "]";
            ASSERT_EQ(CodeIndex(state, token), fromList.Find(token)) << "token [" << token << "]";
        }
    }
}

TEST(CodeLookup, FirstEqualRowCaseAndBytes) {
    TAnalysisState state;
    SetCodes(state, {"A", "b", "A", "B", "é"});
    const TCodeLookup lookup(state);
    EXPECT_EQ(1, lookup.Find("A"));
    EXPECT_EQ(0, lookup.Find("a"));
    EXPECT_EQ(2, lookup.Find("b"));
    EXPECT_EQ(4, lookup.Find("B"));
    EXPECT_EQ(5, lookup.Find("é"));
    EXPECT_EQ(0, lookup.Find("\xC3"));
    EXPECT_EQ(0, lookup.Find(""));
}

} // namespace
} // namespace varnik
