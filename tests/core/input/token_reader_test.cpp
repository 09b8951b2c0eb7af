// The token reader over the lexical edge cases of event files, line loading, and the
// range-checked analysis state the reader works on.

#include "core/base/Errors.h"
#include "core/input/EventFile.h"
#include "core/input/TokenReader.h"
#include "core/state/AnalysisState.h"
#include "core/state/LineList.h"
#include "tests/support/EventText.h"
#include "tests/support/ThrowsWithText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace varnik {
namespace {

using namespace std::string_literals;
using testing_support::LinesOf;

// Picks the rules a case is read under. EdgeCaseTable runs an Either row twice, once with dataPart
// false and once true, so its text must hold nothing that the two parts treat differently, such as
// a separator.
enum class TPart { Declaration, Data, Either };

// One token as ReadToken returns it, and the flags it leaves set. The test clears
// SegmentEnded and SessionEnded after every token, as the reader's consumers do, so a flag
// shows here only on the token that set it.
struct TExpectedToken {
    // Compared byte by byte with ReadToken's result. An empty text is a real expectation: a
    // separator standing alone or a pair of parentheses can produce a token without characters.
    std::string Text;
    bool SegmentEnded = false;
    bool SessionEnded = false;
    // Unlike the two flags above, this one is not cleared by the test. Once the reader sets it, it
    // has to stay set, which RunCase checks with one more call.
    bool FileExhausted = false;
};

// The flags left out of the braces take their default of false, so this is a word in the middle of
// a segment with more of the file to come.
TExpectedToken Token(std::string text) {
    return {std::move(text)};
}
TExpectedToken SegmentEnd(std::string text) {
    return {std::move(text), true, false, false};
}
TExpectedToken SessionEnd(std::string text) {
    return {std::move(text), false, true, false};
}
// FileExhausted comes with the last word itself, not with a later empty token, because the reader
// looks past each word before returning it. Loops of the form "read until FileExhausted" therefore
// have to use the token of the final call too.
TExpectedToken LastToken(std::string text) {
    return {std::move(text), false, false, true};
}
TExpectedToken LastOfSegment(std::string text) {
    return {std::move(text), true, false, true};
}
TExpectedToken LastOfSession(std::string text) {
    return {std::move(text), false, true, true};
}

// One row of the table: the lines to read, the part they are read as, and each token in order. The
// fields from DeclarationEndsAfter on are optional, so the rows that don't need them stop after
// Tokens; the order of the fields matters because the rows are filled by position.
struct TReaderCase {
    const char* Name;
    TPart Part;
    std::vector<std::string> Lines;
    std::vector<TExpectedToken> Tokens;
    // Declaration rows: the index of the token with which the declaration part ends.
    int DeclarationEndsAfter = -1;
    // What must be left of the current line after the last listed token. No value means the rest
    // is not checked, whereas an empty string demands that nothing is left. For "Event A B * x = 1
    // ; A B/" it is " A B/", the text that the data part begins with.
    std::optional<std::string> LineRestAfter = std::nullopt;
    // No value here does not skip the check, as it does for LineRestAfter: the label is then
    // expected to be empty.
    std::optional<std::string> LabelAfter = std::nullopt;
};

// The data rows show how far one call looks ahead. In "A B C ;" the semicolon is a word of its
// own, yet the flag is set on C. In "C; /" the semicolon is already on C, so the lone slash
// becomes an empty token that ends the session. In "A (g) ; B/" the look-ahead from A passes over
// the group and stops, so the semicolon comes as an empty token that ends the segment.
const std::vector<TReaderCase>& ReaderCases() {
    static const std::vector<TReaderCase> cases = {
        // Comments, in either part.
        {"comment between words", TPart::Either, {"A %note% B"}, {Token("A"), LastToken("B")}},
        {"comment first", TPart::Either, {"%note% A"}, {LastToken("A")}},
        {"unclosed comment ends at the line end",
         TPart::Either,
         {"A %note", "B"},
         {Token("A"), LastToken("B")}},
        {"only the first comment goes",
         TPart::Either,
         {"A %x% B %y%"},
         {Token("A"), Token("B"), LastToken("%y%")}},
        {"comment never continues on the next line",
         TPart::Either,
         {"A %open", "B %", "C"},
         {Token("A"), Token("B"), LastToken("C")}},
        {"blank and comment-only lines are skipped",
         TPart::Either,
         {"", "   ", "\t\0\v"s, "% only a comment %", "%unclosed", "A", " \t ", "%x%", "B"},
         {Token("A"), LastToken("B")}},
        {"tabs belong to words, blanks at line ends go",
         TPart::Either,
         {"\tA\tB  C\t"},
         {Token("A\tB"), LastToken("C")}},
        {"NUL inside a word is part of it, at the ends a blank",
         TPart::Either,
         {"\0A\0B C\0"s},
         {Token("A\0B"s), LastToken("C")}},
        {"empty file", TPart::Either, {}, {LastToken("")}},
        {"file of blank lines", TPart::Either, {" ", "%c%", "\t"}, {LastToken("")}},

        // Declaration part.
        {"group then lone semicolon",
         TPart::Declaration,
         {"Event (A B C) ;"},
         {Token("Event"), Token("A"), Token("B"), Token("C")},
         3,
         ""},
        {"semicolon on the last code",
         TPart::Declaration,
         {"Event A B C;"},
         {Token("Event"), Token("A"), Token("B"), LastToken("C")},
         3},
        {"closing parenthesis tested before the semicolon",
         TPart::Declaration,
         {"Event (A B C);"},
         {Token("Event"), Token("A"), Token("B"), LastToken("C)")},
         3},
        {"starred part",
         TPart::Declaration,
         {"Event A B * x = 1 ; A B/"},
         {Token("Event"), Token("A"), Token("B")},
         2,
         " A B/"},
        {"starred part over several lines",
         TPart::Declaration,
         {"Event A * note", "more", "x ; C/"},
         {Token("Event"), Token("A")},
         1,
         " C/"},
        {"starred part running to the end of the file",
         TPart::Declaration,
         {"Event A *x", "y"},
         {Token("Event"), LastToken("A")},
         1,
         ""},
        {"next word begins with a semicolon",
         TPart::Declaration,
         {"Event A ;B"},
         {Token("Event"), Token("A")},
         1,
         "B"},
        {"parentheses alone give empty tokens",
         TPart::Declaration,
         {"(Event ( ) () ;"},
         {Token("Event"), Token(""), Token(""), Token("")},
         3,
         ""},

        // Data part.
        {"segment end on the word",
         TPart::Data,
         {"A B C;"},
         {Token("A"), Token("B"), LastOfSegment("C")}},
        {"segment end as a word",
         TPart::Data,
         {"A B C ;"},
         {Token("A"), Token("B"), LastOfSegment("C")}},
        {"session end on the word", TPart::Data, {"A B/"}, {Token("A"), LastOfSession("B")}},
        {"session end as a word", TPart::Data, {"A B /"}, {Token("A"), LastOfSession("B")}},
        {"label, comma word and group are swallowed",
         TPart::Data,
         {"<day one> A , B ( 12 s ) C/"},
         {Token("A"), Token("B"), LastOfSession("C")},
         -1,
         std::nullopt,
         "<day one>"},
        {"semicolon kept before the slash", TPart::Data, {"C;/"}, {LastOfSession("C;")}},
        {"segment end then lone slash",
         TPart::Data,
         {"C; /"},
         {SegmentEnd("C"), LastOfSession("")}},
        {"code after a label keeps its semicolon",
         TPart::Data,
         {"<s1> A; B/"},
         {Token("A;"), LastOfSession("B")},
         -1,
         std::nullopt,
         "<s1>"},
        {"semicolon glued to the next code keeps that code",
         TPart::Data,
         {"A ;B C/"},
         {SegmentEnd("A"), Token("B"), LastOfSession("C")}},
        {"slash glued to the next code starts a session with it",
         TPart::Data,
         {"A B /C D/"},
         {Token("A"), SessionEnd("B"), Token("C"), LastOfSession("D")}},
        {"semicolon glued to a slash", TPart::Data, {"C ;/"}, {SegmentEnd("C"), LastOfSession("")}},
        {"unclosed group at the end of the file", TPart::Data, {"A ( 1 2"}, {LastToken("A")}},
        {"last line ends the file inside its call",
         TPart::Data,
         {"A B", "C/"},
         {Token("A"), Token("B"), LastOfSession("C")}},
        {"blank lines after the last slash",
         TPart::Data,
         {"C/", "", "  ", "%end%"},
         {LastOfSession("C")}},
        {"label over two lines",
         TPart::Data,
         {"<long", "label> A B/"},
         {Token("A"), LastOfSession("B")},
         -1,
         std::nullopt,
         "<long label>"},
        {"comma word after a label is skipped, the next word taken untested",
         TPart::Data,
         {"<s> ,x A/"},
         {LastToken("A/")},
         -1,
         std::nullopt,
         "<s>"},
        {"label last in the file",
         TPart::Data,
         {"A/ <end"},
         {SessionEnd("A"), LastToken("")},
         -1,
         std::nullopt,
         "<end"},
        {"comma word, group and slash in one look-ahead",
         TPart::Data,
         {"A ,x (1 2) /"},
         {LastOfSession("A")}},
        {"semicolon after a group is a token of its own",
         TPart::Data,
         {"A (g) ; B/"},
         {Token("A"), SegmentEnd(""), LastOfSession("B")}},
        {"group over two lines", TPart::Data, {"A (1", "2) B/"}, {Token("A"), LastOfSession("B")}},
    };
    return cases;
}

// Reads one token of file f and checks its text and all three flags, then clears the two end flags
// as a consumer would. It must be called once per token in file order, since each call moves the
// reader on.
void ExpectToken(TAnalysisState& state, int f, const TExpectedToken& expected) {
    const std::string token = ReadToken(state, f);
    EXPECT_EQ(expected.Text, token) << "file " << f;
    EXPECT_EQ(expected.SegmentEnded, state.SegmentEnded[f]) << "after \"" << token << "\"";
    EXPECT_EQ(expected.SessionEnded, state.SessionEnded[f]) << "after \"" << token << "\"";
    EXPECT_EQ(expected.FileExhausted, state.FileExhausted[f]) << "after \"" << token << "\"";
    // Without this a flag would still be set on the next token, and a row such as "A ;B C/" would
    // report a segment end on B as well as on A.
    state.SegmentEnded[f] = false;
    state.SessionEnded[f] = false;
}

// Runs one row under one set of rules: both files are loaded and reset, the tokens are read in
// step, then the rest of the line, the label and the calls past the end are checked.
void RunCase(const TReaderCase& c, bool dataPart) {
    TAnalysisState state;
    // Both files hold the same text and are read in turns: the readers are independent.
    for (int f = 1; f <= 2; ++f) {
        state.FileLines[f] = LinesOf(c.Lines);
        ResetReader(state, f, dataPart);
    }
    // Tokens are the outer loop and files the inner one, so file 2 is read between any two reads
    // of file 1. State shared by mistake between the files would spoil the next token.
    for (std::size_t k = 0; k < c.Tokens.size(); ++k) {
        SCOPED_TRACE("token " + std::to_string(k));
        for (int f = 1; f <= 2; ++f) {
            ExpectToken(state, f, c.Tokens[k]);
            // With the index 3 for "Event (A B C) ;" the flag must be false after Event, A and B,
            // and true from C on: the semicolon is found by the look-ahead of the call that
            // returns C. An index of -1 means that the declaration never ends, even when the file
            // does.
            const bool declarationOver = !dataPart && c.DeclarationEndsAfter >= 0 &&
                                         static_cast<int>(k) >= c.DeclarationEndsAfter;
            EXPECT_EQ(dataPart || declarationOver, state.InDataPart[f]);
        }
    }
    for (int f = 1; f <= 2; ++f) {
        // Only meaningful after the loop, when the last listed token has been taken: each read may
        // shorten the rest or replace it with a new line.
        if (c.LineRestAfter) {
            EXPECT_EQ(*c.LineRestAfter, state.LineRest[f].Text());
        }
        // Most rows have no label, so this also shows that words, groups and comments are not
        // mistaken for one.
        EXPECT_EQ(c.LabelAfter.value_or(""), state.SessionLabel[f]);
        // Once the file is exhausted every further call gives the empty token, no flag.
        if (state.FileExhausted[f])
            ExpectToken(state, f, LastToken(""));
    }
}

TEST(TokenReader, EdgeCaseTable) {
    for (const TReaderCase& c : ReaderCases()) {
        for (const bool dataPart : {false, true}) {
            // An Either row passes this test in both rounds, a Declaration or Data row in one.
            if ((c.Part == TPart::Declaration && dataPart) || (c.Part == TPart::Data && !dataPart))
                continue;
            SCOPED_TRACE(std::string(c.Name) + (dataPart ? " (data part)" : " (declaration)"));
            RunCase(c, dataPart);
        }
    }
}

// The reader sets these flags but does not reset them. B carries the segment end left by A, and
// after C both flags are set, although C ended only the session. Callers that want the flags per
// token must clear them after each read.
TEST(TokenReader, FlagsStaySetUntilTheCallerClearsThem) {
    TAnalysisState state;
    state.FileLines[1] = LinesOf({"A; B C/ D/"});
    ResetReader(state, 1, true);
    EXPECT_EQ("A", ReadToken(state, 1));
    EXPECT_EQ("B", ReadToken(state, 1));
    EXPECT_TRUE(state.SegmentEnded[1]);
    EXPECT_EQ("C", ReadToken(state, 1));
    EXPECT_TRUE(state.SegmentEnded[1]);
    EXPECT_TRUE(state.SessionEnded[1]);
}

TEST(TokenReader, ResetReplaysTheSameTokensAndKeepsTheLastLabel) {
    TAnalysisState state;
    state.FileLines[1] = LinesOf({"A B;", "C/", "<second> D E/"});
    // Collects the tokens of the whole file, marking each with the separator that ended it. The
    // loop tests FileExhausted after the read, so that the last token, which sets it, is still
    // collected.
    const auto readAll = [&state] {
        std::vector<std::string> tokens;
        do {
            tokens.push_back(ReadToken(state, 1));
            tokens.back() += state.SegmentEnded[1] ? ";" : state.SessionEnded[1] ? "/" : "";
            // Both flags are cleared before the next read; otherwise the ";" of B would be added
            // to C and hide its "/".
            state.SegmentEnded[1] = state.SessionEnded[1] = false;
        } while (!state.FileExhausted[1]);
        return tokens;
    };
    ResetReader(state, 1, true);
    const std::vector<std::string> first = readAll();
    EXPECT_EQ((std::vector<std::string>{"A", "B;", "C/", "D", "E/"}), first);
    EXPECT_EQ("<second>", state.SessionLabel[1]);

    ResetReader(state, 1, true);
    EXPECT_FALSE(state.FileExhausted[1]);
    // No line has been loaded after a reset. The first attempt to load one makes the index 0.
    EXPECT_EQ(-1, state.LineIndex[1]);
    EXPECT_EQ("A", ReadToken(state, 1));
    // A belongs to the first line, which has no label, so the value can only come from the pass
    // before. Code that needs the label of the current session must not take it as empty after a
    // reset.
    EXPECT_EQ("<second>", state.SessionLabel[1]) << "a reset keeps the label read last";
    // This reset comes in the middle of the file, with B still to be read, and must leave no trace
    // of the broken-off pass.
    ResetReader(state, 1, true);
    EXPECT_EQ(first, readAll());
}

TEST(TokenReader, LineIndexCountsEveryAttemptToLoadALine) {
    TAnalysisState state;
    state.FileLines[1] = LinesOf({"", "A", "", "B/"});
    ResetReader(state, 1, true);
    ReadToken(state, 1);
    EXPECT_EQ(3, state.LineIndex[1]) << "taking A looks ahead to B/ over the blank line";
    ReadToken(state, 1);
    EXPECT_EQ(4, state.LineIndex[1]);
    ReadToken(state, 1);
    EXPECT_EQ(5, state.LineIndex[1]) << "past the end each call still tries a line";
}

// Random bytes, weighted towards those the reader acts on, must be read to the end under both sets
// of rules. The tokens themselves are not checked here, only that reading raises nothing and comes
// to an end.
TEST(TokenReader, AnyBytesAreReadToTheEndWithoutRaising) {
    std::mt19937 rng(99);
    // The s suffix keeps the bytes after the NUL, which would otherwise end the string. It holds
    // 20 bytes, and the index range 0 to 19 below has to follow when one is added or removed.
    const std::string special = " \t\r\n\0;/<>(),%*EeAB\xC3\xA9"s;
    const auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    for (int trial = 0; trial < 500; ++trial) {
        std::string text(static_cast<std::size_t>(pick(0, 300)), ' ');
        for (char& c : text) {
            // One character in four is any byte at all, so that bytes without a meaning, and
            // broken UTF-8, also turn up.
            c = pick(0, 3) == 0 ? static_cast<char>(pick(0, 255))
                                : special[static_cast<std::size_t>(pick(0, 19))];
        }
        for (const bool dataPart : {false, true}) {
            TAnalysisState state;
            state.FileLines[1] = TLineList::FromText(text);
            ResetReader(state, 1, dataPart);
            // Every call that returns a token consumes at least one byte.
            std::size_t calls = 0;
            // The limit turns a reader that stops moving forward into a failed check instead of a
            // test that hangs. It allows two calls more than the text has bytes, so even an empty
            // text gets the call that finds the end.
            while (!state.FileExhausted[1] && calls <= text.size() + 1) {
                ReadToken(state, 1);
                ++calls;
            }
            EXPECT_TRUE(state.FileExhausted[1]) << "trial " << trial;
        }
    }
}

// Event-file-like text: words a data part's rules act on, among plain codes, joined by runs
// of spaces and tabs, lines ended by LF, CR LF or CR (or not at all at the very end), some
// lines long enough that words straddle every place a block search can split them.
std::string RandomEventText(std::mt19937& rng) {
    // The first three entries must stay plain codes: the choice further down takes two words in
    // three from them alone. The s suffix on the entry with a NUL is needed to keep the B after
    // it.
    static const std::vector<std::string> words = {"A",
                                                   "Bb",
                                                   "ccc",
                                                   "dddddddddddddd",
                                                   "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
                                                   "A;",
                                                   "Bb/",
                                                   ";",
                                                   "/",
                                                   ",",
                                                   ",A",
                                                   "(",
                                                   "(Bb",
                                                   "ccc)",
                                                   ")",
                                                   "<s",
                                                   "x>",
                                                   "<lab>",
                                                   "%",
                                                   "%c%",
                                                   "*",
                                                   "A\tB",
                                                   "\xC3\xA9",
                                                   "A\0B"s,
                                                   ";A",
                                                   "/Bb",
                                                   "A;B",
                                                   "A,",
                                                   "<",
                                                   ">"};
    // Repeated entries are weights: a single space is chosen four times in eight, and "\n" below
    // twice in six.
    static const std::vector<std::string> gaps = {" ", " ", " ", " ", "  ", "\t", " \t ", "   "};
    static const std::vector<std::string> ends = {"\n", "\n", "\r\n", "\r", " \n", "\t\r\n"};
    // Gives an index from 0 to count - 1. The count must not be 0, as the subtraction would wrap
    // round to the largest size.
    const auto pick = [&rng](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng);
    };
    std::string text;
    const std::size_t lines = pick(12);
    for (std::size_t line = 0; line < lines; ++line) {
        // About one line in four may have up to 199 words, the others up to 11. Both ranges
        // include 0, which gives empty or blank lines for the reader to skip.
        const std::size_t count = pick(4) == 0 ? pick(200) : pick(12);
        if (pick(3) == 0)
            text += pick(2) == 0 ? "    " : "\t";
        for (std::size_t w = 0; w < count; ++w) {
            if (w > 0)
                text += gaps[pick(gaps.size())];
            text += pick(3) == 0 ? words[pick(words.size())] : words[pick(3)];
        }
        // Inside the text each line gets its end; the last one gets it half the time, so files
        // that stop in the middle of a line are covered too.
        if (line + 1 < lines || pick(2) == 0)
            text += ends[pick(ends.size())];
    }
    return text;
}

// ReadTokenView takes the common word itself; everything it does must be what the reader's
// full rules do: the same tokens, flags, places, labels and line numbers, word after word.
TEST(TokenReader, TheCommonWordIsTakenAsTheFullRulesTakeIt) {
    // The seed is fixed, so with the same standard library a trial number in a failure message
    // leads to the same text again.
    std::mt19937 rng(2323);
    for (int trial = 0; trial < 1500; ++trial) {
        const std::string text = RandomEventText(rng);
        for (const bool dataPart : {false, true}) {
            for (const bool places : {false, true}) {
                // The same text is read twice in step, by ReadTokenView in one state and by
                // ReadTokenViewInFull in the other. Separate states are needed because each call
                // moves its reader on and changes the flags.
                TAnalysisState quick;
                TAnalysisState full;
                for (TAnalysisState* state : {&quick, &full}) {
                    state->FileLines[1] = TLineList::FromText(text);
                    state->RecordTokenPlaces = places;
                    ResetReader(*state, 1, dataPart);
                }
                std::size_t calls = 0;
                // The loop follows the full reader. As every flag is compared in each round, the
                // two cannot drift apart unnoticed, and the limit on calls ends the loop if
                // neither reaches the end.
                while (!full.FileExhausted[1] && ++calls < 4 * text.size() + 8) {
                    // The view is copied into a string at once, so the comparison and its message
                    // don't depend on bytes that the view does not own.
                    const std::string token(ReadTokenView(quick, 1));
                    ASSERT_EQ(std::string(ReadTokenViewInFull(full, 1)), token)
                        << "trial " << trial << " call " << calls;
                    ASSERT_EQ(full.SegmentEnded[1], quick.SegmentEnded[1]) << trial;
                    ASSERT_EQ(full.SessionEnded[1], quick.SessionEnded[1]) << trial;
                    ASSERT_EQ(full.FileExhausted[1], quick.FileExhausted[1]) << trial;
                    ASSERT_EQ(full.InDataPart[1], quick.InDataPart[1]) << trial;
                    ASSERT_EQ(full.LineIndex[1], quick.LineIndex[1]) << trial;
                    // Compared with recording switched off as well: the quick way may not leave a
                    // place behind that the full rules would not.
                    ASSERT_EQ(full.TokenPlace[1].Line, quick.TokenPlace[1].Line) << trial;
                    ASSERT_EQ(full.TokenPlace[1].Offset, quick.TokenPlace[1].Offset) << trial;
                    ASSERT_EQ(full.SessionLabel[1], quick.SessionLabel[1]) << trial;
                    // The unread rest is the strictest check: a token can be right while the
                    // reader stands a blank too far or too short, which would show only some words
                    // later.
                    ASSERT_EQ(full.LineRest[1].Text(), quick.LineRest[1].Text()) << trial;
                    // As the walks do, now and then leaving a flag set for the next word.
                    if (calls % 5 != 0) {
                        // After calls 5, 10 and so on the flags stay as they are, so the next word
                        // is taken with a flag already set.
                        for (TAnalysisState* state : {&quick, &full}) {
                            state->SegmentEnded[1] = false;
                            state->SessionEnded[1] = false;
                        }
                    }
                }
                // Also catches a loop that was ended by the limit on calls, since the flags of
                // both states were equal after the last round.
                ASSERT_TRUE(quick.FileExhausted[1]) << trial;
            }
        }
    }
}

// Rows are numbered from 1, and 0 means that no row is equal. "A" stands in rows 1 and 3 and gives
// 1; "A " gives 0, because nothing is trimmed; "é" and "É" differ in their second byte and are
// therefore different codes.
TEST(CodeIndex, ComparesBytesWithCaseAndTakesTheFirstEqualRow) {
    TAnalysisState state;
    testing_support::SetCodeTable(state, {"A", "Bb", "A", "é"});
    struct {
        const char* token;
        int index;
    } const rows[] = {{"A", 1},  {"a", 0}, {"Bb", 2}, {"BB", 0}, {"B", 0},
                      {"A ", 0}, {"", 0},  {"é", 4},  {"É", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(row.index, CodeIndex(state, row.token)) << row.token;

    // The table itself keeps its four rows. "é" is still in row 4, but the search stops after row
    // 2.
    state.CodeCount = 2; // only rows 1..CodeCount count
    EXPECT_EQ(0, CodeIndex(state, "é"));
    state.CodeCount = 0;
    EXPECT_EQ(0, CodeIndex(state, "A"));
}

TEST(LineLoading, SplitsOnEveryLineEndAndKeepsBytes) {
    // Kept as a string of its own and joined with +, because in a single literal the E of "Event"
    // would be read as one more hex digit of the last escape.
    const std::string bom = "\xEF\xBB\xBF";
    // A line end closes a line and does not open another: "A\nB\n" gives two lines, and a lone
    // "\r\n" gives one empty line. CR LF counts as one end, but LF CR as two, hence the empty line
    // between A and B in that row.
    struct {
        const char* name;
        // A std::string rather than a char pointer, so that the row with NUL bytes keeps its full
        // length.
        std::string text;
        std::vector<std::string> lines;
    } const rows[] = {
        {"LF", "A\nB\n", {"A", "B"}},
        {"CR", "A\rB\r", {"A", "B"}},
        {"CR LF", "A\r\nB\r\n", {"A", "B"}},
        {"mixed", "A\rB\nC\r\nD", {"A", "B", "C", "D"}},
        {"no final line end", "A\nB", {"A", "B"}},
        {"LF CR is two line ends", "A\n\rB", {"A", "", "B"}},
        {"empty lines kept", "\n\nA\n\n", {"", "", "A", ""}},
        {"empty text", "", {}},
        {"single line end", "\r\n", {""}},
        {"BOM skipped", bom + "Event A;\n", {"Event A;"}},
        {"BOM alone", bom, {}},
        {"BOM not at the start is kept", "A\n" + bom + "B", {"A", bom + "B"}},
        {"partial BOM is kept",
         "\xEF\xBB"
         "A",
         {"\xEF\xBB"
          "A"}},
        {"NUL and high bytes kept", "A\0B\xFF\n\0"s, {"A\0B\xFF"s, "\0"s}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.lines, TLineList::FromText(row.text).ToVector()) << row.name;
}

TEST(LineLoading, LoadsAFileAndNamesAnUnreadableOne) {
    const std::filesystem::path dir = ::testing::TempDir();
    const std::filesystem::path path = dir / "line_loading.qvf";
    {
        // Binary mode keeps the bytes as given; text mode would change the line ends on some
        // platforms. The block around the stream closes it, so everything is written before the
        // file is loaded.
        std::ofstream out(path, std::ios::binary);
        // The literal is split before "Event" because E is a hex digit and would be drawn into the
        // escape. The s suffix applies to both pieces and keeps the text after the NUL.
        out << "\xEF\xBB\xBF"
               "Event A;\r\nA\0B/\rlast"s;
    }
    EXPECT_EQ((std::vector<std::string>{"Event A;", "A\0B/"s, "last"}),
              LoadEventLines(path.string()).ToVector());
    std::filesystem::remove(path);

    const std::string missing = (dir / "no_such_file.qvf").string();
    // Caught by hand instead of with EXPECT_THROW because the message is checked too: it must name
    // the path and give the system's reason.
    try {
        LoadEventLines(missing);
        ADD_FAILURE() << "a missing file loads";
    } catch (const FileError& error) {
        const std::string text = error.what();
        EXPECT_NE(std::string::npos, text.find(missing)) << text;
        EXPECT_NE(std::string::npos, text.find("No such file or directory")) << text;
    }
    // A case apart from the missing file: on Linux a folder can be opened for reading, and it is
    // the read that fails.
    EXPECT_THROW(LoadEventLines(dir.string()), FileError) << "a folder is no event file";
}

// Lines of sizes about the reader's chunk, and a file that says it is empty but is not
// (as /proc's files do): every byte is read, none more.
TEST(LineLoading, ReadsEveryByteWhateverSizeTheFileSays) {
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "line_loading_sizes.qvf";
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535},
                                   std::size_t{65536}, std::size_t{65537}, std::size_t{200001}}) {
        std::vector<std::string> lines;
        std::string text;
        // Writes the numbers 0, 1, 2 and so on, one to a line, until the text has exactly the
        // wanted size. As each line differs, a lost or doubled chunk shows as a wrong number. Size
        // 0 leaves the file empty and expects no lines.
        for (std::size_t n = 0; text.size() < size; ++n) {
            std::string line = std::to_string(n);
            // Cuts the last number to the bytes still free. The loop condition leaves at least
            // one, so no line becomes empty.
            line.resize(std::min(line.size(), size - text.size()));
            text += line;
            lines.push_back(line);
            // If this line end is the last byte that fits, the loop stops without adding a line,
            // which agrees with the rule that a final line end opens no new line.
            if (text.size() < size)
                text += '\n';
        }
        {
            std::ofstream out(path, std::ios::binary);
            out << text;
        }
        EXPECT_EQ(lines, LoadEventLines(path.string()).ToVector()) << size << " bytes";
    }
    // Removed here and not at the end, because the skip below leaves the test at once.
    std::filesystem::remove(path);

    const std::string proc = "/proc/self/smaps";
    std::error_code error;
    // The form with an error code gives false where the path doesn't exist, instead of throwing.
    // The size is then not asked for, which would throw for a missing file.
    if (!std::filesystem::is_regular_file(proc, error) || std::filesystem::file_size(proc) != 0)
        GTEST_SKIP() << proc << " is not a file that says it is empty here";
    const std::vector<std::string> smaps = LoadEventLines(proc).ToVector();
    // Must stop the test when it fails, since back() on an empty list is undefined.
    ASSERT_GT(smaps.size(), 2u);
    EXPECT_EQ(0u, smaps.back().rfind("VmFlags:", 0)) << "the last line, read whole";
}

TEST(AnalysisState, StartsEmpty) {
    const TAnalysisState state;
    EXPECT_EQ(0, state.CodeCount);
    // The arrays per file are indexed 1 and 2, while CodeLists also has an index 0 for the agreed
    // list.
    for (int f = 1; f <= 2; ++f) {
        EXPECT_TRUE(state.FileLines[f].Empty());
        EXPECT_FALSE(state.FileExhausted[f]);
        EXPECT_EQ("", state.SessionLabel[f]);
    }
    for (int list = 0; list <= 2; ++list)
        EXPECT_TRUE(state.CodeLists[list].empty());
    EXPECT_TRUE(state.CodeTable.empty());
}

// The upper bounds are inclusive, so MaxEvents and MaxCodes are themselves valid indexes. Each
// access outside must raise RangeError before anything is written.
TEST(AnalysisState, EveryFixedArrayChecksItsRange) {
    TAnalysisState state;
    // The last valid index of each range works...
    state.Sequences[2][MaxEvents] = 1;
    state.DMatrix[MaxEvents][MaxEvents] = 1;
    state.DistanceWeights[MaxCodes][MaxCodes] = 1;
    // This table is one row and one column larger than the others sized by MaxCodes, so its first
    // bad index, tried below, is MaxCodes + 2.
    state.AgreementCounts[MaxCodes + 1][MaxCodes + 1] = 1;
    state.Abbreviations[MaxCodes] = "z";
    // ...and one step outside stops with the range error.
    EXPECT_THROW_MSG(state.Sequences[1][MaxEvents + 1] = 1, RangeError, "Range check error");
    EXPECT_THROW_MSG(state.Sequences[0][1] = 1, RangeError, "Range check error");
    // The file index is checked as well as the event index: 0 and 3 lie on either side of files 1
    // and 2.
    EXPECT_THROW_MSG(state.Sequences[3][1] = 1, RangeError, "Range check error");
    EXPECT_THROW_MSG(state.DMatrix[-1][0] = 1, RangeError, "Range check error");
    EXPECT_THROW_MSG(state.PMatrix[0][MaxEvents + 1] = 1, RangeError, "Range check error");
    EXPECT_THROW_MSG(state.DistanceWeights[MaxCodes + 1][0] = 1, RangeError, "Range check error");
    EXPECT_THROW_MSG(state.AgreementCounts[0][MaxCodes + 2] = 1, RangeError, "Range check error");
    EXPECT_THROW_MSG(state.Abbreviations[MaxCodes + 1] = "x", RangeError, "Range check error");
    EXPECT_THROW_MSG(state.LineIndex[0] = 1, RangeError, "Range check error");
    EXPECT_THROW_MSG(state.CodeLists[3].clear(), RangeError, "Range check error");
    EXPECT_THROW_MSG(state.CodeLists[-1].clear(), RangeError, "Range check error");
    // The error's own text has no period; WithFinalPeriod adds it for display.
    EXPECT_EQ("Range check error.", WithFinalPeriod(RangeError().what()));
}

// Index 0 becomes another name for list 1, not a copy. That is why "C", added after the call,
// appears in both, and why a change made through either index changes the other.
TEST(AnalysisState, AgreedListDesignatesFileOnesList) {
    TAnalysisState state;
    state.CodeLists[1] = {"B", "A"};
    state.CodeLists.DesignateAgreedList();
    state.CodeLists[1].push_back("C");
    EXPECT_EQ(&state.CodeLists[1], &state.CodeLists[0]);
    EXPECT_EQ((std::vector<std::string>{"B", "A", "C"}), state.CodeLists[0]);
}

} // namespace
} // namespace varnik

namespace varnik {
namespace {

// Each token's place: the line and the byte where its word begins in the line as written.
TEST(TokenPlace, WhereEachTokensWordBegins) {
    // Lines and offsets count from 0, and offsets are bytes of the line as written, comments
    // included. In "A %note% B %x% C/" B stands at byte 9, after the removed comment; "%x%" at 11
    // has a place of its own because only the first comment of a line goes.
    struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::pair<int, std::size_t>> places; // one per token, in order
    } const rows[] = {
        {"blanks at the start of a line count", {"  A\tB  C/"}, {{0, 2}, {0, 7}}},
        {"a comment in the middle joins the text around it",
         {"A %note% B %x% C/"},
         {{0, 0}, {0, 9}, {0, 11}, {0, 15}}},
        {"a comment at the start", {"%note% A B/"}, {{0, 7}, {0, 9}}},
        {"the word after a label is the token", {"<day 1> , A B/"}, {{0, 10}, {0, 12}}},
        {"a label over lines", {"<day", "1> A;", "  B/"}, {{1, 3}, {2, 2}}},
        {"separators and groups are passed over",
         {"A ;B ( 1", "2 ) C /"},
         {{0, 0}, {0, 3}, {1, 4}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TAnalysisState state;
        state.FileLines[1] = LinesOf(row.lines);
        // Places are asked for before the reset, so they are recorded from the first token on.
        state.RecordTokenPlaces = true;
        ResetReader(state, 1, true);
        std::vector<std::pair<int, std::size_t>> places;
        do {
            ReadToken(state, 1);
            places.emplace_back(state.TokenPlace[1].Line, state.TokenPlace[1].Offset);
        } while (!state.FileExhausted[1]);
        EXPECT_EQ(row.places, places);
    }
}

// The data part begins with the rest of the last declaration line, read again: its places
// lead back to that line, also across a comment removed from the middle of it.
TEST(TokenPlace, DataLineZeroLeadsBackToTheDeclarationLine) {
    TAnalysisState state;
    TDeclarationPlaces places;
    ASSERT_TRUE(
        OpenEventFile(state, 1, LinesOf({"% study", "Event A B; A %c% B ; A", "B/"}), places));
    // The code B, at byte 8 of the line after "% study".
    EXPECT_EQ(1, places.Codes[1].Line);
    EXPECT_EQ(8u, places.Codes[1].Offset);
    state.RecordTokenPlaces = true;
    ResetReader(state, 1, true);
    std::vector<std::pair<int, std::size_t>> inFile;
    do {
        ReadToken(state, 1);
        const TTextPlace place = places.InFile(state.TokenPlace[1]);
        inFile.emplace_back(place.Line, place.Offset);
    } while (!state.FileExhausted[1]);
    const std::vector<std::pair<int, std::size_t>> expected = {{1, 11}, {1, 17}, {1, 21}, {2, 0}};
    EXPECT_EQ(expected, inFile);
}

} // namespace
} // namespace varnik
