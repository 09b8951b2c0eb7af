// Opening and checking two event files: every rejection and its messages, the Event type,
// the cut to the data part, the code order; then the weight presets, the typed weights and
// the capture of the abbreviations.

#include "core/align/Abbreviations.h"
#include "core/align/Weights.h"
#include "core/base/CodeSort.h"
#include "core/base/Errors.h"
#include "core/check/FileCheck.h"
#include "core/input/EventFile.h"
#include "core/input/TokenReader.h"
#include "core/run/Road.h"
#include "core/state/AnalysisState.h"
#include "tests/support/EventText.h"
#include "tests/support/ThrowsWithText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace varnik {
namespace {

using testing_support::LinesOf;
using testing_support::Repeat;
using TLines = std::vector<std::string>;

// A pair of sides for rows whose fault lies in the other file: one session of two segments, "A B"
// and "B". It often differs from that other file in segment count too. "A C/" has one segment
// against two here, yet the row expects the undefined code alone, so a mismatch of segments is
// expected only where both files pass by themselves.
const TLines ValidPair = {"Event A B;", "A B; B/"};

// Each row gives two whole files and the full list of messages, so a missing message, an extra one
// or a changed order fails. Sessions are compared segment by segment, not by totals: "A; A/ A/"
// and "A/ A; A/" both hold three segments in two sessions, but split 2+1 against 1+2, and are
// refused.
TEST(OpenFilePair, RejectionsAndTheirMessages) {
    // Faults of structure have no message of their own here: an empty segment, a last session
    // without its / and a declaration that runs to the end of the file are all expected as an
    // undefined code.
    struct {
        const char* name;
        TLines file1;
        TLines file2;
        TLines messages; // empty: the pair is accepted
    } const rows[] = {
        {"accepted", ValidPair, ValidPair, {}},
        {"same codes declared in another order",
         {"Event B a C;", "a B C/"},
         {"Event C B a;", "C C C/"},
         {}},
        {"events per segment and codes used are not compared",
         {"Event A B;", "A A A; B/ A/"},
         {"Event A B;", "B; A A A/ B B/"},
         {}},
        {"labels, groups, comma words and comments",
         {"% observer 1 %", "Event (A B)", "* rate = 1 ;", "<day 1> A , B ( 12 s ) A; B/"},
         {"Event A B;", "<d1> B B; A /", "  ", "%end%"},
         {}},
        {"first file not an Event file",
         {"XEvent A B;", "A/"},
         ValidPair,
         {"1st file is not an Event sequential data file"}},
        {"empty first file", {}, ValidPair, {"1st file is not an Event sequential data file"}},
        {"first file of blank and comment lines",
         {"", "  ", "% nothing %"},
         ValidPair,
         {"1st file is not an Event sequential data file"}},
        {"second file not an Event file",
         ValidPair,
         {"Codes A B;", "A/"},
         {"2nd file is not an Event sequential data file"}},
        {"codes differ",
         ValidPair,
         {"Event A C;", "A/"},
         {"Codes in 1st and 2nd files don't match."}},
        {"one code more",
         ValidPair,
         {"Event A B C;", "A/"},
         {"Codes in 1st and 2nd files don't match."}},
        {"lower case against upper case",
         {"Event a B;", "a/"},
         {"Event A B;", "A/"},
         {"Codes in 1st and 2nd files don't match."}},
        {"undefined code in file 1",
         {"Event A B;", "A C/"},
         ValidPair,
         {"Undefined code in file 1"}},
        {"undefined code in file 2",
         ValidPair,
         {"Event A B;", "A B; b/"},
         {"Undefined code in file 2"}},
        {"both files are checked",
         {"Event A B;", "X/"},
         {"Event A B;", "A B; Y/"},
         {"Undefined code in file 1", "Undefined code in file 2"}},
        {"101 events in file 1, undefined code in file 2",
         {"Event A;", Repeat("A", 101) + "/"},
         {"Event A;", "B/"},
         {"Session exceeds 100 events in file 1", "Undefined code in file 2"}},
        {"101 events in file 2",
         {"Event A;", "A/"},
         {"Event A;", "A; " + Repeat("A", 101) + "; A/"},
         {"Session exceeds 100 events in file 2"}},
        {"100 events pass",
         {"Event A;", Repeat("A", 100) + "/"},
         {"Event A;", Repeat("A", 99) + " A/"},
         {}},
        {"empty segment",
         {"Event A;", "A; ; A/"},
         {"Event A;", "A; A/"},
         {"Undefined code in file 1"}},
        {"session closed by a ; word then a / word",
         {"Event A;", "A ; /"},
         {"Event A;", "A/"},
         {"Undefined code in file 1"}},
        {"label directly followed by a code ending with ;",
         {"Event A;", "<s> A; A/"},
         {"Event A;", "A; A/"},
         {"Undefined code in file 1"}},
        {"last session without its /",
         {"Event A;", "A/ A A"},
         {"Event A;", "A/ A/"},
         {"Undefined code in file 1"}},
        {"declaration ending at the end of the file",
         {"Event A B"},
         ValidPair,
         {"Undefined code in file 1"}},
        {"both files declare no codes",
         {"Event;", "A/"},
         {"Event;", "A/"},
         {"Undefined code in file 1", "Undefined code in file 2"}},
        {"3 against 4 sessions",
         {"Event A;", "A/ A/ A/"},
         {"Event A;", "A/ A/ A/ A/"},
         {"Sessions or segments in 1st and 2nd files don't match."}},
        {"2 against 3 segments in the first session",
         {"Event A;", "A; A/ A/"},
         {"Event A;", "A; A; A/ A/"},
         {"Sessions or segments in 1st and 2nd files don't match."}},
        {"same segment count, split over sessions differently",
         {"Event A;", "A; A/ A/"},
         {"Event A;", "A/ A; A/"},
         {"Sessions or segments in 1st and 2nd files don't match."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new state for each row keeps code lists, file lines and reader flags of one pair from
        // reaching the next.
        TAnalysisState state;
        const TStepOutcome outcome = OpenFilePair(state, LinesOf(row.file1), LinesOf(row.file2));
        EXPECT_EQ(row.messages, outcome.Messages);
        // Accepted() has to agree with the message list in both directions: no messages means
        // accepted, and one message is enough to refuse.
        EXPECT_EQ(row.messages.empty(), outcome.Accepted());
    }
}

// The two declarations differ in order and neither is sorted, so the expected list can only come
// from sorting. "élan" comes last because its first byte, 0xC3, lies above every ASCII letter.
TEST(OpenFilePair, AcceptedPairFillsTheCodeTableAndPresetZero) {
    TAnalysisState state;
    ASSERT_TRUE(OpenFilePair(state, LinesOf({"Event élan b Alpha;", "b/"}),
                             LinesOf({"Event Alpha élan b;", "élan/"})));
    EXPECT_EQ(3, state.CodeCount);
    const TLines codes = {"Alpha", "b", "élan"};
    EXPECT_EQ(codes, state.CodeLists[0]);
    // The addresses are compared, not the contents: index 0 is no list of its own but another way
    // to reach file 1's list, so a change to either shows in both.
    EXPECT_EQ(&state.CodeLists[1], &state.CodeLists[0]);
    ASSERT_EQ(3u, state.CodeTable.size());
    const TLines abbreviations = {"A", "b", "é"}; // a whole UTF-8 character
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(codes[i], state.CodeTable[i].Code);
        EXPECT_EQ(abbreviations[i], state.CodeTable[i].Abbreviation);
    }
    // Index 0 stands for "no event", so [0][3] is an insertion or deletion (2 in preset 0) and
    // [1][2] a substitution (1). Column 3 belongs to the last of the three codes, which shows that
    // the preset was applied with the new code count.
    EXPECT_EQ(2, state.DistanceWeights[0][3]);
    EXPECT_EQ(1, state.DistanceWeights[1][2]);
    EXPECT_TRUE(state.FileExhausted[1] && state.FileExhausted[2]) << "check pass read to the end";
}

// A refused pair changes only part of the state. The count and the table still describe A and B
// from the first call, while the list at index 0 already holds the three sorted codes of the
// refused file 1, so after a refusal the list and the table may disagree.
TEST(OpenFilePair, CodeMismatchLeavesTheEarlierCodeTable) {
    TAnalysisState state;
    ASSERT_TRUE(OpenFilePair(state, LinesOf(ValidPair), LinesOf(ValidPair)));
    ASSERT_FALSE(OpenFilePair(state, LinesOf({"Event Z Y X;", "X/"}), LinesOf({"Event X;", "X/"})));
    EXPECT_EQ(2, state.CodeCount);
    ASSERT_EQ(2u, state.CodeTable.size());
    EXPECT_EQ("A", state.CodeTable[0].Code);
    EXPECT_EQ((TLines{"X", "Y", "Z"}), state.CodeLists[0]) << "already designates file 1's list";
}

// The letters a to z make 26 codes, one more than MaxCodes. Unlike a mismatch of codes, this ends
// in an exception and not in a message of the outcome.
TEST(OpenFilePair, MoreThanTwentyFiveCodesStopWithTheRangeError) {
    std::string declaration = "Event";
    for (char c = 'a'; c <= 'z'; ++c)
        declaration += std::string(" ") + c;
    declaration += ";";
    TAnalysisState state;
    EXPECT_THROW_MSG(
        OpenFilePair(state, LinesOf({declaration, "a/"}), LinesOf({declaration, "a/"})), RangeError,
        "Range check error");
    // Nothing is rolled back by the throw: count and table are set before the limit is checked, so
    // a caller that catches the error finds 26 codes in the state.
    EXPECT_EQ(26, state.CodeCount);
    EXPECT_EQ(26u, state.CodeTable.size()) << "the code table stays filled";
}

// A declaration of millions of codes must not be collected, sorted and tabled whole before
// the limit stops it: collecting ends at the 26th code, and the stop is the same.
TEST(OpenFilePair, AHugeDeclarationStopsCollectingAtTheTwentySixthCode) {
    std::string declaration = "Event";
    for (int code = 0; code < 200000; ++code)
        declaration += " c" + std::to_string(code);
    declaration += ";";
    TAnalysisState state;
    // Opening a single file accepts a declaration that is too long. The list keeps one code more
    // than the limit, which is enough for the later step to tell 26 or more from a permitted 25.
    ASSERT_TRUE(static_cast<bool>(OpenEventFile(state, 1, LinesOf({declaration, "c1/"}))));
    EXPECT_EQ(static_cast<std::size_t>(MaxCodes + 1), state.CodeLists[1].size());
    // The last code kept shows that the list is still in declaration order, c0 to c25. Sorted,
    // "c25" would stand before "c3" and the list would end in "c9"; sorting belongs to the opening
    // of the pair.
    EXPECT_EQ("c25", state.CodeLists[1].back());

    EXPECT_THROW_MSG(
        OpenFilePair(state, LinesOf({declaration, "c1/"}), LinesOf({declaration, "c1/"})),
        RangeError, "Range check error");
    // The count is that of the codes kept, 26, and not the 200,000 declared.
    EXPECT_EQ(MaxCodes + 1, state.CodeCount);
    EXPECT_EQ(static_cast<std::size_t>(MaxCodes + 1), state.CodeTable.size());
}

// Declarations beyond the limit are compared by all their codes, though only 26 are kept:
// the same codes in another order stop with the range error, a different last code does not
// match.
TEST(OpenFilePair, DeclarationsBeyondTheLimitAreComparedWhole) {
    // Forty codes, c0 to c39, leave 14 beyond the 26 that are kept, so a difference can be placed
    // where the kept lists don't show it.
    std::vector<std::string> codes;
    for (int code = 0; code < 40; ++code) {
        std::string name = "c";
        name += std::to_string(code);
        codes.push_back(name);
    }
    const auto declaration = [](const std::vector<std::string>& list) {
        std::string text = "Event";
        for (const std::string& code : list)
            text += " " + code;
        return text + ";";
    };
    // Reversed, the first 26 codes are c39 down to c14, against c0 to c25 in the other file.
    // Comparing only the kept codes would find a mismatch here, where the whole declarations hold
    // the same codes.
    std::vector<std::string> reversed(codes.rbegin(), codes.rend());
    std::vector<std::string> otherLast = codes;
    // Only the 40th code changes, so the 26 kept codes are equal in both files and the difference
    // has to be found among the ones that were dropped.
    otherLast.back() = "c99";
    TAnalysisState state;
    EXPECT_THROW_MSG(OpenFilePair(state, LinesOf({declaration(codes), "c1/"}),
                                  LinesOf({declaration(reversed), "c1/"})),
                     RangeError, "Range check error");
    // The mismatch comes back as a message although both declarations are over the limit, so the
    // codes are compared before the limit can throw. The state is the one the previous call left
    // when it threw; opening again must not depend on a new one.
    const TStepOutcome differ = OpenFilePair(state, LinesOf({declaration(codes), "c1/"}),
                                             LinesOf({declaration(otherLast), "c1/"}));
    EXPECT_EQ((TLines{"Codes in 1st and 2nd files don't match."}), differ.Messages);
}

// The rows also fix how the codes are split off: a parenthesis before the type word is passed
// over, one after a code stays part of it ("B)"), and "(" and ")" standing alone each count as a
// code with empty text.
TEST(OpenEventFile, EventTypeIsTheFirstTokensFirstLetter) {
    struct {
        TLines lines;
        bool isEvent;
        TLines codes;
    } const rows[] = {
        {{"Event A B;"}, true, {"A", "B"}},
        {{"event A;"}, true, {"A"}},
        {{"E A;"}, true, {"A"}},
        {{"Evt A;"}, true, {"A"}},
        {{"(Event A;"}, true, {"A"}},
        {{"(e A B);"}, true, {"A", "B)"}},
        {{"%c%", "  Event", "A", "B;"}, true, {"A", "B"}},
        {{"Event ( ) A;"}, true, {"", "", "A"}},
        {{"Event"}, true, {}},
        {{"Event A B"}, true, {"A", "B"}},
        {{"XEvent A;"}, false, {}},
        {{"\xC3\x89vent A;"}, false, {}}, // "É": only a to z are turned to upper case
        {{"; Event A;"}, false, {}},
        {{}, false, {}},
        {{" ", "%only a comment%"}, false, {}},
    };
    for (const auto& row : rows) {
        // front() on an empty vector is undefined, so the row without lines gets a label of its
        // own.
        SCOPED_TRACE(row.lines.empty() ? std::string("(empty file)") : row.lines.front());
        TAnalysisState state;
        // Codes left from an earlier file must disappear even when the new file is refused: the
        // refused rows expect an empty list, which a list that started empty could not prove.
        state.CodeLists[1] = {"left", "over"};
        EXPECT_EQ(row.isEvent, OpenEventFile(state, 1, LinesOf(row.lines)).Accepted());
        EXPECT_EQ(row.codes, state.CodeLists[1]);
        if (!row.isEvent) {
            EXPECT_EQ(row.lines, state.FileLines[1].ToVector())
                << "a rejected file keeps its lines";
        }
    }
}

// The mark's three bytes would otherwise come before the E, and a first letter outside ASCII makes
// a file no Event file. The text also ends its lines with CR LF, and the expected "A/" shows that
// no CR stays on the line.
TEST(OpenEventFile, ByteOrderMarkIsNotPartOfTheEventType) {
    TAnalysisState state;
    EXPECT_TRUE(OpenEventFile(state, 2,
                              TLineList::FromText("\xEF\xBB\xBF"
                                                  "Event A;\r\nA/\r\n")));
    EXPECT_EQ((TLines{"A"}), state.CodeLists[2]);
    EXPECT_EQ((TLines{"A/"}), state.FileLines[2].ToVector());
}

TEST(OpenEventFile, KeepsExactlyTheDataPart) {
    struct {
        TLines lines;
        TLines dataPart;
    } const rows[] = {
        {{"Event A B; C D/"}, {"C D/"}},
        {{"% header %", "Event A", " B;", "", "C/", "D/"}, {"C/", "D/"}},
        {{"Event A;", "A/"}, {"A/"}},
        {{"Event A; B %x% C %y% D/", "E/"}, {"B  C %y% D/", "E/"}},
        {{"Event A B * x = 1 ;", "A B/"}, {"A B/"}},
        {{"Event A B * x", "= 1 ; A B/", "C/"}, {" A B/", "C/"}},
        {{"Event A ;B", "C/"}, {"B", "C/"}},
        {{"Event A B"}, {}},
        {{"Event A B;", "", "  "}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines.front());
        TAnalysisState state;
        ASSERT_TRUE(OpenEventFile(state, 1, LinesOf(row.lines)));
        EXPECT_EQ(row.dataPart, state.FileLines[1].ToVector());
    }
}

TEST(OpenEventFile, DataLineZeroLosesItsNextCommentWhenRead) {
    TAnalysisState state;
    ASSERT_TRUE(OpenEventFile(state, 1, LinesOf({"Event B C D E; B %x% C %y% D/", "E/"})));
    testing_support::SetCodeTable(state, {"B", "C", "D", "E"});
    ResetReader(state, 1, true);
    TLines tokens;
    // The flag is tested after each read because it goes up with the read that returns the last
    // token. If a further read were needed to raise it, a fifth token would follow E.
    do {
        tokens.push_back(ReadToken(state, 1));
    } while (!state.FileExhausted[1]);
    EXPECT_EQ((TLines{"B", "C", "D", "E"}), tokens);
}

// The list fixes both levels of the order. "A" and "a" are equal without case, so bytes decide,
// 0x41 before 0x61. "a1" precedes "Ab" because 1 sorts before b. "_" (0x5F) comes before the
// letters only if case is folded to lower, since it lies above "A" but below "a".
TEST(CodeSort, CaseInsensitiveThenByBytes) {
    const TLines sorted = {"_", "A", "a", "a1", "Ab", "ab", "B", "b", "Z", "é"};
    TLines codes = sorted;
    std::reverse(codes.begin(), codes.end());
    for (int shuffle = 0; shuffle < 20; ++shuffle) {
        // Rotating by three and swapping two places gives a fixed series of arrangements without a
        // random source, so a failure repeats on every run.
        std::rotate(codes.begin(), codes.begin() + 3, codes.end());
        std::swap(codes[shuffle % codes.size()], codes[(shuffle * 7) % codes.size()]);
        // The copy is sorted and not the list itself; otherwise each round would start from sorted
        // codes and the arrangements would not build on each other.
        TLines copy = codes;
        SortCodeList(copy, std::locale::classic());
        EXPECT_EQ(sorted, copy);
    }
}

TEST(WeightPresets, GridValuesOfEveryPreset) {
    const int values[4][3] = {{0, 2, 1}, {0, 1, 1}, {0, 1, 2}, {0, 1, 3}}; // match, indel, sub
    for (int preset = 0; preset < 4; ++preset) {
        for (const int k : {1, 2, MaxCodes}) {
            SCOPED_TRACE("preset " + std::to_string(preset) + ", K " + std::to_string(k));
            TWeightMatrix weights;
            // No preset contains 99, so any cell written beyond K shows up, and so does any cell
            // within K that was left out.
            for (int a = 0; a <= MaxCodes; ++a)
                weights[a].Fill(99);
            ApplyWeightPreset(weights, k, *WeightPresetFromNumber(preset));
            for (int a = 0; a <= MaxCodes; ++a) {
                for (int b = 0; b <= MaxCodes; ++b) {
                    int expected = 99; // beyond K: untouched
                    if (a <= k && b <= k) {
                        // The order of the tests matters for [0][0], which is on the diagonal and
                        // so takes the match value. After that, exactly one zero index means
                        // insertion or deletion, and two different codes mean substitution. With K
                        // 1 there is no substitution cell at all.
                        expected = a == b                 ? values[preset][0]
                                   : (a == 0) != (b == 0) ? values[preset][1]
                                                          : values[preset][2];
                    }
                    ASSERT_EQ(expected, weights[a][b]) << a << "," << b;
                }
            }
        }
    }
}

TEST(WeightPresets, PresetZeroWithTwoCodes) {
    TWeightMatrix weights{};
    ApplyWeightPreset(weights, 2, TWeightPreset::InsertDelete2Substitute1);
    // Written out by hand, so that it doesn't share the rule by which the previous test works out
    // its expected values.
    const int grid[3][3] = {{0, 2, 2}, {2, 0, 1}, {2, 1, 0}};
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(grid[a][b], weights[a][b]);
    }
    // Numbers cast without WeightPresetFromNumber, as no entry lets them through.
    EXPECT_THROW_MSG(ApplyWeightPreset(weights, 2, static_cast<TWeightPreset>(4)), RangeError,
                     "Range check error");
    EXPECT_THROW_MSG(ApplyWeightPreset(weights, 2, static_cast<TWeightPreset>(-1)), RangeError,
                     "Range check error");
    // The matrix has indices 0 to MaxCodes, so one code more would need a row and a column that
    // don't exist.
    EXPECT_THROW_MSG(
        ApplyWeightPreset(weights, MaxCodes + 1, TWeightPreset::InsertDelete2Substitute1),
        RangeError, "Range check error");
}

TEST(ParseInteger, AcceptedAndRejectedSpellings) {
    // Spaces around the number, a single sign and leading zeros are allowed. The least value is
    // written as -2147483647 - 1 because 2147483648 does not fit an int, and the minus would be
    // applied only afterwards.
    struct {
        const char* text;
        int value;
    } const accepted[] = {{"0", 0},
                          {"12", 12},
                          {"-7", -7},
                          {"+5", 5},
                          {" 42 ", 42},
                          {"007", 7},
                          {"-0", 0},
                          {"2147483647", 2147483647},
                          {"-2147483648", -2147483647 - 1}};
    for (const auto& row : accepted)
        EXPECT_EQ(row.value, ParseInteger(row.text)) << row.text;

    // Both ends of the range are tried one step too far, so overflow must be refused and not
    // wrapped. Spaces may stand around a number but not inside it or after its sign.
    for (const char* text : {"", " ", "12a", "1.5", "1,5", "0x10", "2147483648", "-2147483649",
                             "+-1", "--1", "- 1", "1 2", "+", "-", "e3", "\xEF\xBC\x91"}) {
        // The message quotes the text exactly as typed, without trimming: a single space gives "'
        // ' is not a valid integer value".
        std::string message = "'";
        message += text;
        message += "' is not a valid integer value";
        EXPECT_THROW_MSG(ParseInteger(text), ConversionError, message);
    }
}

// Row i of the code table goes to abbreviation i + 1, because index 0 is kept for the gap sign.
TEST(CaptureAbbreviations, FirstCharacterOfEachText) {
    TAnalysisState state;
    testing_support::SetCodeTable(state, {"Alpha", "Beta", "Gamma", "Delta", "Eta"});
    state.CodeTable[0].Abbreviation = "xyz";
    state.CodeTable[1].Abbreviation = "éa";
    state.CodeTable[2].Abbreviation = "g";
    // No valid UTF-8 sequence (an overlong form, an encoded surrogate): one byte each.
    state.CodeTable[3].Abbreviation = "\xC0\x80z";
    state.CodeTable[4].Abbreviation = "\xED\xA0\x80";
    // A wrong value is put in first, so the "-" expected below must have been written by the
    // capture itself.
    state.Abbreviations[0] = "?";
    CaptureAbbreviations(state);
    EXPECT_EQ("-", state.Abbreviations[0]);
    EXPECT_EQ("x", state.Abbreviations[1]);
    EXPECT_EQ("é", state.Abbreviations[2]);
    EXPECT_EQ("g", state.Abbreviations[3]);
    EXPECT_EQ("\xC0", state.Abbreviations[4]);
    EXPECT_EQ("\xED", state.Abbreviations[5]);
}

// Rows are taken in order and each is stored at once. Row 0 has already become "p" when the empty
// text of row 1 throws, and "r" in row 2 is never reached, so after the error new and earlier
// abbreviations stand side by side.
TEST(CaptureAbbreviations, EmptyTextStopsAfterUpdatingEarlierRows) {
    TAnalysisState state;
    // This call also supplies the earlier abbreviations, "B" and "C", that the last two checks
    // expect to find unchanged.
    testing_support::SetCodeTable(state, {"A", "B", "C"});
    state.CodeTable[0].Abbreviation = "p";
    state.CodeTable[1].Abbreviation = "";
    state.CodeTable[2].Abbreviation = "r";
    EXPECT_THROW_MSG(CaptureAbbreviations(state), RangeError, "Range check error");
    EXPECT_EQ("p", state.Abbreviations[1]);
    EXPECT_EQ("B", state.Abbreviations[2]) << "keeps its previous value";
    EXPECT_EQ("C", state.Abbreviations[3]) << "keeps its previous value";
}

} // namespace
} // namespace varnik
