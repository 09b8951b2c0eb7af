// The import layer's parts: times as text, tables read in pieces, codes made words, sessions
// cut into segments, states paired, and the written event file read back by the token reader.

#include "core/input/TokenReader.h"
#include "core/state/AnalysisState.h"
#include "import/CodeWords.h"
#include "import/EventFileWriter.h"
#include "import/FieldLimit.h"
#include "import/ImportSources.h"
#include "import/SessionSegments.h"
#include "import/SourceRead.h"
#include "import/StatePairing.h"
#include "import/TableText.h"
#include "import/TimeText.h"
#include "tests/support/EventText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace varnik::sources {
namespace {

// An empty optional stands for a refusal, so one equality covers both accepted and refused text.
// ParseSeconds takes plain seconds or parts split by colons, and a refused text gives no partial
// value.
TEST(ImportTimeText, SecondsReadAsTheSourcesWriteThem) {
    struct TCase {
        const char* Text;
        std::optional<double> Seconds;
    };
    // The parts are hours, minutes and seconds from the right: 1:02:03 is 3600 + 120 + 3 = 3723,
    // and 02:03.25 is 2 * 60 + 3.25 = 123.25. Below a larger part, minutes and seconds must stay
    // under 60, so 00:75:00 and 1:00:60 are refused rather than carried over. Blanks around the
    // number are dropped, but a plus sign, an exponent, a decimal comma and a colon with nothing
    // after it are refused.
    const std::vector<TCase> cases{
        {"12.345", 12.345},
        {" 7 ", 7.0},
        {"0.5", 0.5},
        {"00:01:05.5", 65.5},
        {"1:02:03", 3723.0},
        {"02:03.25", 123.25},
        {"-2", -2.0},
        {"two", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"00:75:00", std::nullopt},
        {"1:00:60", std::nullopt},
        {"+3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {"1e3", std::nullopt},
        {"3:", std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Seconds, ParseSeconds(c.Text)) << c.Text;
}

// SecondsText must never use an exponent, since ParseSeconds refuses one: 1e-7 has to come out as
// 0.0000001. Whole values carry no point, so 12.0 is written 12.
TEST(ImportTimeText, SecondsWrittenShortestWithAPoint) {
    const std::vector<std::pair<double, const char*>> cases{
        {12.345, "12.345"}, {12.0, "12"}, {0.04, "0.04"}, {1e-7, "0.0000001"}, {3723.5, "3723.5"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(text, SecondsText(seconds));
        // The comparison of doubles is exact on purpose: the shortest text that names a value must
        // still give back that very value, not one near it.
        EXPECT_EQ(seconds, ParseSeconds(SecondsText(seconds)));
    }
    // Times of any length are written whole, never as 0: the largest, 1e70, the smallest
    // subnormal and the longest subnormal, each negative too.
    EXPECT_EQ(71u, SecondsText(1e70).size());
    // In fixed notation 1e-320 has its single digit at the 320th decimal place, hence 319 zeros
    // and then the 1. A buffer sized for ordinary times would be too short for this text.
    EXPECT_EQ("0." + std::string(319, '0') + "1", SecondsText(1e-320));
    for (const double extreme :
         {std::numeric_limits<double>::max(), 1e70, std::numeric_limits<double>::denorm_min(),
          1e-320, 2.2250738585072009e-308}) {
        for (const double seconds : {extreme, -extreme}) {
            const std::string text = SecondsText(seconds);
            // A text of zeros alone would mean that the value was lost in writing. This check
            // tells that case apart from one where digits were written but are the wrong ones.
            EXPECT_NE(std::string::npos, text.find_first_of("123456789")) << seconds;
            double back = 0;
            // The text is read back with the standard library instead of ParseSeconds, so the
            // writer is checked without leaning on the import layer's own reader. If nothing could
            // be read, back would stay 0 and the next check would fail, as none of the values is
            // 0.
            std::from_chars(text.data(), text.data() + text.size(), back);
            EXPECT_EQ(seconds, back) << text;
        }
    }
}

// A row reads the same wherever it falls: one that begins with a byte-order mark keeps it
// also when it would be the first row of a piece (every row here begins with one).
TEST(ImportSourceRead, EventsSortedByOnsetKeepTheOrderOfEqualOnsets) {
    // Onsets and codes as read; the codes after the sort. Equal onsets stay in their order.
    struct TCase {
        const char* Name;
        // Onsets and Codes run in parallel: the letter Codes[i] belongs to the event at Onsets[i],
        // so both must have the same length.
        std::vector<double> Onsets;
        std::string Codes;
        std::string Sorted;
    };
    // In the last case d has onset 0, b and e have 1, and a, c and f have 2. Taking each group in
    // the order it was read gives dbeacf, while a sort that is not stable could give debacf.
    const std::vector<TCase> cases{
        {"none", {}, "", ""},
        {"one", {3}, "a", "a"},
        {"in order, with ties", {1, 2, 2, 5}, "abcd", "abcd"},
        {"reversed", {5, 4, 3, 1}, "abcd", "dcba"},
        {"ties apart", {2, 1, 2, 0, 1, 2}, "abcdef", "dbeacf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TTimedSession> sessions(1);
        for (std::size_t i = 0; i < c.Onsets.size(); ++i) {
            TTimedEvent event;
            event.Code = std::string(1, c.Codes[i]);
            event.Onset = c.Onsets[i];
            // A name too long to be kept in place: it must move with its event.
            event.Origin.File = "a source whose name is long enough to be on the heap";
            // The small cases fill the second observer's list and the random events below fill the
            // first one's, so the test shows that SortByOnset orders both lists of a session.
            sessions[0].Events[1].push_back(event);
        }
        SortByOnset(sessions);
        std::string codes;
        for (const TTimedEvent& event : sessions[0].Events[1]) {
            codes += event.Code;
            EXPECT_EQ("a source whose name is long enough to be on the heap", event.Origin.File);
        }
        EXPECT_EQ(c.Sorted, codes);
    }
    // Many random onsets with few values: the sort is the library's stable sort.
    std::mt19937_64 random(3);
    // With 5000 events on 50 possible onsets there are about a hundred ties for each onset, enough
    // for an unstable sort to show. The seed is fixed, so every run sorts the same events.
    std::vector<TTimedSession> sessions(1);
    for (int i = 0; i < 5000; ++i) {
        TTimedEvent event;
        event.Onset = static_cast<double>(random() % 50);
        // The code is the event's place before the sort, which makes events of equal onset
        // distinguishable in the comparison at the end.
        event.Code = std::to_string(i);
        sessions[0].Events[0].push_back(event);
    }
    // The copy must be taken before SortByOnset changes the session in place, so that both sorts
    // start from the same order.
    std::vector<TTimedEvent> expected = sessions[0].Events[0];
    std::stable_sort(expected.begin(), expected.end(),
                     [](const TTimedEvent& a, const TTimedEvent& b) { return a.Onset < b.Onset; });
    SortByOnset(sessions);
    ASSERT_EQ(expected.size(), sessions[0].Events[0].size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i].Code, sessions[0].Events[0][i].Code) << i;
}

TEST(ImportTableText, ARowBeginningWithAByteOrderMarkReadsTheSameInEveryPiece) {
    // The header carries no byte-order mark, so none of the marks below stands at the start of the
    // text, where a mark would be dropped. Each one is part of its row's first field and has to be
    // there in both readings.
    std::string text = "session,note\n";
    // The rows are added until the text holds 3 MiB, so that it is read in more than one piece and
    // some row becomes the first of a later piece.
    for (int row = 0; text.size() < (3u << 20); ++row)
        text += "\xEF\xBB\xBFs," + std::to_string(row) + "\n";
    const std::vector<TCsvRecord> whole = ParseCsv(text);
    std::size_t index = 0;
    ForEachRecord(text, ',', [&](TCsvRecord& record) {
        // An ASSERT inside the callback returns from the callback alone, and ForEachRecord goes
        // on. Since index then stays where it is, each surplus record fails here again instead of
        // reading past the end of whole.
        ASSERT_LT(index, whole.size());
        EXPECT_EQ(whole[index].Fields, record.Fields) << "line " << record.Line;
        EXPECT_EQ(whole[index].Line, record.Line);
        ++index;
    });
    // The callback can't notice records that never arrive, so the count is compared once the
    // reading is over.
    EXPECT_EQ(whole.size(), index);
}

// Tables without a double quote, read piece by piece as the CSV reader reads them whole:
// every kind of line end, blank lines, empty fields, a byte-order mark, no final line end,
// and a table of several pieces.
TEST(ImportTableText, TablesWithoutQuotesReadAsTheCsvReaderReadsThem) {
    std::string large = "a,b\r";
    // The line ends take turns by row number. Row 0 has an empty last field and CR LF, row 1 ends
    // in LF and leaves a blank line, row 2 has an empty middle field and a lone CR. The loop stops
    // at 2.5 MiB (5 << 19 bytes), so each kind occurs in every stretch of the table.
    for (int row = 0; large.size() < (5u << 19); ++row)
        large += std::to_string(row) + (row % 3 == 0 ? ",\r\n" : row % 3 == 1 ? ",x\n\n" : ",,y\r");
    const std::vector<std::string> texts = {"a,b\r\nc,d",
                                            "a,b\rc,d\r",
                                            "\n\n a , b \n",
                                            ",\n,,\n\r\n",
                                            "x",
                                            "\xEF\xBB\xBF"
                                            "a,b\n1",
                                            "a\r\n\r\n\rb\n\nc",
                                            "a,\xEF\xBB\xBF\n",
                                            "\r\n",
                                            large};
    for (const std::string& text : texts) {
        const std::vector<TCsvRecord> whole = ParseCsv(text);
        // The line number is compared along with the fields. A reader that skips blank lines
        // without counting them, or counts CR LF twice, would still get the fields right and fail
        // on the numbers.
        std::vector<std::pair<int, std::vector<std::string>>> expected, read;
        for (const TCsvRecord& record : whole)
            expected.emplace_back(record.Line, record.Fields);
        ForEachRecord(text, ',',
                      [&](TCsvRecord& record) { read.emplace_back(record.Line, record.Fields); });
        // The large table is 2.5 MiB, so the message shows the first 40 bytes and no more.
        EXPECT_EQ(expected, read) << text.substr(0, 40);
    }
}

// A quoted field with a line break just before, at or after a piece's usual end, after a
// first piece without quotes: the piece still ends outside the quotes.
TEST(ImportTableText, AQuoteNearAPiecesEndAfterAPlainPiece) {
    // The shifts move the first quoted row around the 1 << 20 byte mark. Since the filler rows are
    // two bytes long, the text before that row always has an even length: shifts 1 and 2 both stop
    // at 30 bytes before the mark, 31 and 32 exactly on it, and 33 stops 2 bytes after it.
    for (const std::size_t shift : {0u, 1u, 2u, 3u, 10u, 30u, 31u, 32u, 33u}) {
        std::string text = "a,b\n";
        while (text.size() < (1u << 20) - 32 + shift)
            text += "x\n";
        text += "y,\"two\nlines\"\n";
        // These rows carry quoted line breaks on across the mark. With shift 0 the y row begins 32
        // bytes before it and takes 14, the first z row takes 11, and the second z row begins 7
        // bytes before it. Its line break is then 3 bytes before the mark and its closing quote 2
        // bytes after, so a split at that line break would cut the field in two.
        for (int row = 0; row < 100; ++row)
            text += "z,\"3\nfour\"\n";
        std::vector<std::pair<int, std::vector<std::string>>> expected, read;
        for (const TCsvRecord& record : ParseCsv(text))
            expected.emplace_back(record.Line, record.Fields);
        ForEachRecord(text, ',',
                      [&](TCsvRecord& record) { read.emplace_back(record.Line, record.Fields); });
        EXPECT_EQ(expected, read) << shift;
    }
}

// A table of several pieces: records and their lines come out as the whole text's, also
// where a quoted field with a line break stands across a piece's usual end.
TEST(ImportTableText, RecordsOfALargeTableKeepTheirLines) {
    std::string text = "\xEF\xBB\xBFsession,note\r\n";
    std::vector<std::pair<int, std::string>> expected; // line, note
    int line = 2;
    for (int row = 0; row < 250000; ++row) {
        std::string note = std::string("n").append(std::to_string(row));
        // A quoted field with a line break takes two lines of the text, but its record is known by
        // the first of them. So the number is stored before line moves on by 2. The CR LF and the
        // comma within the quotes belong to the field and must come back unchanged.
        if (row % 997 == 0) {
            text += "s," + std::string("\"two\r\nlines, ") + note + "\"\r\n";
            expected.emplace_back(line, "two\r\nlines, " + note);
            line += 2;
        } else {
            text += "s," + note + "\r\n";
            expected.emplace_back(line, note);
            line += 1;
        }
        if (row % 5000 == 0) {
            text += "\r\n"; // a blank line is no record
            ++line;
        }
    }
    // This guards the test itself: if the rows were made shorter or fewer, the table could shrink
    // until it no longer spans several pieces, and the checks below would pass without testing
    // that.
    ASSERT_GT(text.size(), 2u << 20);
    std::vector<std::pair<int, std::string>> read;
    int records = 0;
    ForEachRecord(text, ',', [&](TCsvRecord& record) {
        // The first record is the header. Its first field must be session without the byte-order
        // mark that opens the text. It is checked here and kept out of read, since expected holds
        // rows of data alone.
        if (records++ == 0) {
            EXPECT_EQ((std::vector<std::string>{"session", "note"}), record.Fields);
            return;
        }
        ASSERT_EQ(2u, record.Fields.size()) << record.Line;
        read.emplace_back(record.Line, record.Fields[1]);
    });
    EXPECT_EQ(expected, read);
}

TEST(ImportTableText, ABrokenQuoteIsToldOnItsLineInTheWholeText) {
    std::string text = "a,b\n";
    for (int row = 0; row < 100000; ++row)
        text += "x,y\n";
    text += "x,\"never closed\n";
    try {
        ForEachRecord(text, ',', [](TCsvRecord&) {});
        // This is reached when ForEachRecord returns normally. Without it, a reader that accepted
        // the open quote would pass the test.
        FAIL() << "no CsvError";
    } catch (const CsvError& error) {
        EXPECT_EQ(100002, error.Line());
    }
}

TEST(ImportTableText, TabSeparatedRowsWithQuotesAndLineEnds) {
    const std::string text = "\xEF\xBB\xBFTime\tBehavior\r\n\r\n1.5\t\"say \"\"hi\"\"\"\r2\tRest\n";
    std::vector<std::pair<int, std::vector<std::string>>> read;
    ForEachRecord(text, '\t',
                  [&](TCsvRecord& record) { read.emplace_back(record.Line, record.Fields); });
    const std::vector<std::pair<int, std::vector<std::string>>> expected{
        {1, {"Time", "Behavior"}}, {3, {"1.5", "say \"hi\""}}, {4, {"2", "Rest"}}};
    EXPECT_EQ(expected, read);
    // The file's extension decides before its content does: a .tsv is split at tabs though its
    // text holds a comma, and a .csv at commas though its text holds a tab. For .txt the text is
    // looked at, here with a tab in the first line and a comma in the second.
    EXPECT_EQ('\t', DelimiterOf("x.tsv", "a,b"));
    EXPECT_EQ(',', DelimiterOf("x.csv", "a\tb"));
    EXPECT_EQ('\t', DelimiterOf("x.txt", "a\tb\nc,d"));
}

// Words keeps the order of the codes given. Characters that would break a token or mean something
// to the reader become underscores, and an empty code becomes one underscore, since a word can't
// be empty.
TEST(ImportCodeWords, CodesBecomeDistinctWordsTheReaderKeepsWhole) {
    const std::vector<std::string> codes{"Look away", "Groom;",       "(Play)", "50%",
                                         "",          "\xC3\x84rger", "a b",    "a_b",
                                         "<day>",     "x/y,z",        "Rest*"};
    // Two codes may end as the same word, and then the earlier one in the list keeps it. Here the
    // code with a blank takes a_b first, so the code that was already written a_b gets a_b_2.
    // Merging the two would count different behaviours as one.
    const TCodeWords words = MakeCodeWords(codes);
    const std::vector<std::string> expected{"Look_away", "Groom_",       "_Play_", "50_",
                                            "_",         "\xC3\x84rger", "a_b",    "a_b_2",
                                            "_day_",     "x_y_z",        "Rest_"};
    EXPECT_EQ(expected, words.Words);
    EXPECT_EQ("a_b_2", words.WordOf.at("a_b"));
    // The first character is taken as a whole UTF-8 sequence, two bytes here. A single byte would
    // be half a letter and no valid text.
    EXPECT_EQ("\xC3\x84", FirstCharacter("\xC3\x84rger"));
}

// The line is 0 unless a test gives one. Tests that check where a problem is told give real lines
// to the events concerned, so a wrong event shows up as 0 or as another number.
TTimedEvent At(std::string code, double onset, int line = 0) {
    TTimedEvent event;
    event.Code = std::move(code);
    event.Onset = onset;
    event.Origin = {"t.csv", line, 0, {}};
    return event;
}

// The first list belongs to Ana at index 0, the second to Ben at index 1. The messages and the
// observer numbers expected below rest on this order.
TTimedSession Session(std::vector<TTimedEvent> first, std::vector<TTimedEvent> second) {
    TTimedSession session;
    session.Name = "s";
    session.ObserverNames = {"Ana", "Ben"};
    session.Events = {std::move(first), std::move(second)};
    return session;
}

// The outer list has one entry for each segment, the inner one the codes of observer o, 0 or 1.
// The cuts hold pointers to events, not the events themselves, so the tests that read them keep
// the session in a variable for as long.
std::vector<std::vector<std::string>> Codes(const std::vector<TSegmentCut>& cuts, int o) {
    std::vector<std::vector<std::string>> codes;
    for (const TSegmentCut& cut : cuts) {
        codes.emplace_back();
        for (const TTimedEvent* event : cut.Events[o])
            codes.back().push_back(event->Code);
    }
    return codes;
}

TEST(ImportSegments, WindowsOfSecondsAreSharedAndAWindowOneObserverLeftEmptyJoinsTheNext) {
    const TTimedSession session =
        Session({At("A", 0.5), At("B", 4.9), At("C", 7), At("D", 21), At("E", 31)},
                {At("A", 1), At("B", 5.1), At("C", 12), At("D", 22), At("F", 33)});
    std::vector<TImportProblem> problems;
    const TSegmentBy by{TSegmentBy::TKind::Seconds, {}, 5, "seconds:5"};
    // B shows that the windows are fixed in time: Ana's at 4.9 s and Ben's at 5.1 s are close
    // together but fall on two sides of the boundary at 5 s. The windows from 15 s and from 25 s
    // hold nothing of either observer and leave no segment, so four segments come out.
    const std::vector<TSegmentCut> cuts = CutSession(session, by, problems);
    EXPECT_TRUE(problems.empty());
    // [0,5) holds A,B of Ana but only A of Ben; [5,10) C of Ana, B of Ben; [10,15) only Ben's
    // C, so it joins [20,25); the last window's E and F close it.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"A", "B"}, {"C"}, {"D"}, {"E"}}),
              Codes(cuts, 0));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"A"}, {"B"}, {"C", "D"}, {"F"}}),
              Codes(cuts, 1));
}

// Onsets on a window's boundary where (floor(t/S) + 1) S rounds back to t: each cut must
// still end, and the onset opens the window whose boundary it is.
TEST(ImportSegments, AnOnsetOnARoundedWindowBoundaryOpensItsWindow) {
    // For 4.3 in windows of 0.1 s the quotient comes out just under 43, so floor gives 42, while
    // 43 * 0.1 rounds to 4.3 itself. A window computed that way would end exactly at the onset it
    // should hold. For 0.3 the product 3 * 0.1 lands just above 0.3 instead, and a plain
    // comparison would leave B in the window before.
    const struct {
        double Seconds;
        double Onset;
        double Before; // an onset in the window just before
    } cases[] = {{0.1, 4.3, 4.25}, {0.01, 0.29, 0.285}, {0.1, 0.3, 0.25}, {0.7, 2.1, 1.5}};
    for (const auto& c : cases) {
        std::vector<TImportProblem> problems;
        const TTimedSession session =
            Session({At("A", c.Before), At("B", c.Onset)}, {At("A", c.Before), At("B", c.Onset)});
        const auto cuts =
            CutSession(session, {TSegmentBy::TKind::Seconds, {}, c.Seconds, {}}, problems);
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"A"}, {"B"}}), Codes(cuts, 0))
            << c.Onset << " in windows of " << c.Seconds;
    }
}

TEST(ImportSegments, ABoundaryCodeOpensASegmentAndBothObserversNeedAsMany) {
    std::vector<TImportProblem> problems;
    const TSegmentBy by{TSegmentBy::TKind::Code, "Start", 0, "code:Start"};
    // Ana's first event is a Start, and no empty segment is put before it. Ben's first segment has
    // no Start at all, because his events before the first boundary form a segment too. The second
    // boundaries, at 5 s and 4.8 s, needn't agree: both observers have two segments, and these are
    // matched by their order.
    const TTimedSession same = Session({At("Start", 0), At("A", 1), At("Start", 5), At("B", 6)},
                                       {At("A", 0.5), At("Start", 4.8), At("B", 6)});
    const auto cuts = CutSession(same, by, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"Start", "A"}, {"Start", "B"}}),
              Codes(cuts, 0));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"A"}, {"Start", "B"}}), Codes(cuts, 1));

    const TTimedSession differ =
        Session({At("A", 1, 2), At("Start", 5), At("B", 6)}, {At("A", 1), At("B", 6)});
    CutSession(differ, by, problems);
    ASSERT_EQ(1u, problems.size());
    EXPECT_EQ(2, problems[0].Line);
    EXPECT_EQ("session 's': the code 'Start' cuts observer 'Ana''s events into 2 segments and "
              "observer 'Ben''s into 1; both need the same number",
              problems[0].Message);
}

TEST(ImportSegments, ASegmentOfMoreThanAHundredEventsIsToldWithItsTimesAtItsFirstEventTooMany) {
    std::vector<TTimedEvent> many;
    for (int i = 0; i < 101; ++i)
        many.push_back(At("A", 2.0 + i, 10 + i));
    std::vector<TImportProblem> problems;
    CutSession(Session(many, {At("A", 1, 3)}), TSegmentBy{}, problems);
    ASSERT_EQ(1u, problems.size());
    EXPECT_EQ(110, problems[0].Line); // the 101st event
    EXPECT_EQ("session 's' (1 to 102 s): observer 'Ana' has 101 events, more than the 100 a "
              "segment can hold; cut it with --segment-by code:NAME, column or seconds:S",
              problems[0].Message);
    // Without its last event the list holds exactly 100, which is the limit and still allowed. The
    // old problem has to be cleared too, as CutSession adds to the list it is given.
    many.pop_back();
    problems.clear();
    CutSession(Session(many, {At("A", 1, 3)}), TSegmentBy{}, problems);
    EXPECT_TRUE(problems.empty());
}

TEST(ImportStates, StartsPairWithTheirStopsAndEveryFaultIsTold) {
    // With the role Unknown nothing says whether an event starts or stops its state, and the order
    // in time has to tell. The second half of the test passes explicit roles instead.
    auto raw = [](std::string code, double time, bool state,
                  TRawEvent::TRole role = TRawEvent::TRole::Unknown) {
        TRawEvent event;
        event.Event = At(std::move(code), time);
        event.IsState = state;
        event.Role = role;
        return event;
    };
    std::vector<std::string> told;
    auto tell = [&told](const TTimedEvent&, std::string message) { told.push_back(message); };
    // Listed out of order, as an edited observation may be.
    const std::vector<TTimedEvent> events = PairStates(
        {raw("Rest", 9, true), raw("Play", 2, false), raw("Rest", 4, true), raw("Rest", 12, true)},
        {true}, tell);
    // In order of time the states are at 4, 9 and 12 s. The first two make one Rest from 4 to 9 s,
    // and with the option set its stop also comes out as the event Rest-stop. The Rest at 12 s has
    // no partner: it is told, and it accounts for the fourth event.
    ASSERT_EQ(3u + 1u, events.size());
    EXPECT_EQ("Play", events[0].Code);
    EXPECT_EQ("Rest", events[1].Code);
    EXPECT_EQ(4, events[1].Onset);
    EXPECT_EQ(std::optional<double>(9), events[1].Offset);
    EXPECT_EQ("Rest-stop", events[2].Code);
    EXPECT_EQ(9, events[2].Onset);
    EXPECT_EQ((std::vector<std::string>{"the state 'Rest' starts at 12 s and is never stopped"}),
              told);

    // The lambda tell keeps adding to the same list, so the message of the first half must go
    // before the second is compared.
    told.clear();
    // With the roles known, the stop at 2 s finds no open state and the start at 6 s finds the one
    // from 5 s still open. The stop at 8 s then closes a state without complaint, so two messages
    // are expected and not three.
    PairStates({raw("Rest", 2, true, TRawEvent::TRole::Stop),
                raw("Rest", 5, true, TRawEvent::TRole::Start),
                raw("Rest", 6, true, TRawEvent::TRole::Start),
                raw("Rest", 8, true, TRawEvent::TRole::Stop)},
               {}, tell);
    EXPECT_EQ((std::vector<std::string>{
                  "the state 'Rest' is stopped at 2 s before it starts",
                  "the state 'Rest' starts again at 6 s while it is still going on since 5 s"}),
              told);
}

// One token together with the ends that the reader reported for it. The defaulted comparison lets
// whole lists of tokens be compared with EXPECT_EQ.
struct TToken {
    std::string Text;
    bool SegmentEnded = false;
    bool SessionEnded = false;
    bool operator==(const TToken&) const = default;
};

// GoogleTest finds this function by its name and argument type, so it must stay in the namespace
// of TToken. It shows the ends as ; and /, the marks that the event file uses for them.
void PrintTo(const TToken& token, std::ostream* out) {
    *out << token.Text << (token.SegmentEnded ? ";" : "") << (token.SessionEnded ? "/" : "");
}

// Runs a written text through the real token reader, as file 1 of a fresh state. Every line must
// end in a line break, the last one too, because the next line is taken to start right after it.
std::vector<TToken> ReadBack(const std::string& text) {
    TAnalysisState state;
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    state.FileLines[1] = testing_support::LinesOf(lines);
    ResetReader(state, 1, false);
    std::vector<TToken> tokens;
    while (!state.FileExhausted[1]) {
        // The values in braces are evaluated from left to right, so ReadToken has run before the
        // two flags are copied. With parentheses or a reordered struct the flags could belong to
        // the token before.
        TToken token{ReadToken(state, 1), state.SegmentEnded[1], state.SessionEnded[1]};
        // The flags are cleared by hand once they are copied, so that an end is shown on the token
        // that reached it and not on those after it.
        state.SegmentEnded[1] = state.SessionEnded[1] = false;
        tokens.push_back(token);
    }
    return tokens;
}

// What the reader gets from a written file: the Event type, the codes, then every event
// with its segment's and session's ends, and none of the times.
TEST(ImportEventFile, TheReaderReadsEveryEventAndSkipsEveryTime) {
    TTimedSession session =
        Session({At("Groom", 1.5), At("Rest", 3), At("Play", 7.25), At("Groom", 9), At("Rest", 12)},
                {At("Groom", 1.4), At("Play", 7), At("Rest", 12.5)});
    // The offset is set before the events are cut, and it makes the writer put 3-6.5 where an
    // event without an offset has its onset alone.
    session.Events[0][1].Offset = 6.5;
    session.Name = "visit <1>";
    std::vector<TImportProblem> problems;
    // Windows of 2.5 s: Ana [Groom], [Rest Play], [Groom Rest]; Ben [Groom], [Play], [Rest].
    const auto cuts = CutSession(session, {TSegmentBy::TKind::Seconds, {}, 2.5, {}}, problems);
    ASSERT_TRUE(problems.empty());
    // Ana's Rest at 3 s is alone in the window from 2.5 s, so it joins her Play at 7.25 s in the
    // next one. Her events at 9 and 12 s likewise wait for Ben's at 12.5 s, which opens the window
    // from 12.5 s. Three segments remain.
    ASSERT_EQ(3u, cuts.size());
    const std::map<std::string, std::string> words{
        {"Groom", "Groom"}, {"Play", "Play"}, {"Rest", "Rest"}};
    const std::string text = EventFileText(session, 0, cuts, {"Groom", "Play", "Rest"}, words);
    EXPECT_EQ("% Imported: session visit _1_, observer Ana\n"
              "% After each event its time in seconds, ( onset ) or ( onset-offset ); after a "
              "segment's last event it follows the ';' in a comment\n"
              "Event (Groom Play Rest) ;\n"
              "% session visit _1_\n"
              "Groom ; %( 1.5 )%\n"
              "Rest ( 3-6.5 ) Play ; %( 7.25 )%\n"
              "Groom ( 9 ) Rest ( 12 ) /\n",
              text);
    // The declared codes come back as tokens of their own before the first event, and the
    // semicolon that closes the declaration marks no segment's end. The last event ends the
    // session but not a segment, since the file closes with a slash in place of a semicolon.
    const std::vector<TToken> expected{{"Event"},
                                       {"Groom"},
                                       {"Play"},
                                       {"Rest"},
                                       {"Groom", true, false},
                                       {"Rest"},
                                       {"Play", true, false},
                                       {"Groom"},
                                       {"Rest", false, true}};
    EXPECT_EQ(expected, ReadBack(text));

    // A first segment of two events keeps the session's name as the label.
    const std::string labelled =
        EventFileText(session, 0, {cuts[1], cuts[2]}, {"Groom", "Play", "Rest"}, words);
    // Leaving out the first cut makes the file begin with a segment of two events. The name then
    // stands in angle brackets on its own line, and its own brackets have become underscores, as
    // they would otherwise close the label early.
    EXPECT_NE(std::string::npos, labelled.find("<visit _1_>\nRest ( 3-6.5 )"));
    // The label gives no token: after the declaration the list goes straight on to Rest.
    const std::vector<TToken> second{{"Event"}, {"Groom"},
                                     {"Play"},  {"Rest"},
                                     {"Rest"},  {"Play", true, false},
                                     {"Groom"}, {"Rest", false, true}};
    EXPECT_EQ(second, ReadBack(labelled));
}

// A session's name becomes a label the reader reads as one, whatever the name's first word
// ends with: a name ending in ";" or "/" would end a segment or the session instead.
TEST(ImportEventFile, EveryNameIsReadBackAsALabel) {
    // Two places matter: the end of the first word and the start of the second. So a; becomes a_
    // while ok;x stays as it is. The opening bracket counts as part of the first word. With a
    // leading blank it is the whole first word, which makes lead; the second word, and its end is
    // left alone. Blanks are kept, also two in a row.
    const struct {
        const char* Name;
        const char* Label;
    } cases[] = {{"a;", "<a_>"},
                 {"a/ b", "<a_ b>"},
                 {"x;y; z/", "<x;y_ z/>"},
                 {"/", "<_>"},
                 {"ok;x", "<ok;x>"},
                 {";", "<_>"},
                 {"two  spaces", "<two  spaces>"},
                 {" lead;", "< lead;>"},
                 {"p ;x a", "<p _x a>"}, // the word after the first, read before the label
                 {"p  ;x", "<p  _x>"},
                 {" ;x", "< _x>"},
                 {"p a ;x", "<p a ;x>"}}; // a third word is the label's
    for (const auto& c : cases) {
        // Each observer has two events and the session is not cut, so the one segment is long
        // enough for the name to be written as a label instead of a comment.
        TTimedSession session = Session({At("A", 1), At("B", 2)}, {At("A", 1), At("B", 2.5)});
        session.Name = c.Name;
        std::vector<TImportProblem> problems;
        const auto cuts = CutSession(session, {}, problems);
        const std::string text =
            EventFileText(session, 0, cuts, {"A", "B"}, {{"A", "A"}, {"B", "B"}});
        EXPECT_NE(std::string::npos, text.find(std::string("\n") + c.Label + "\n")) << text;
        // A and B come twice, first as declared codes and then as events. A name that leaked out
        // of its label would add a token, or would end the segment or the session too early.
        const std::vector<TToken> expected{{"Event"}, {"A"}, {"B"}, {"A"}, {"B", false, true}};
        EXPECT_EQ(expected, ReadBack(text)) << c.Name;
    }
}

TEST(ImportWriter, TooManyCodesAreNamedAndSharedFirstLettersWarned) {
    TTimedStudy study;
    std::vector<TTimedEvent> events;
    // The codes run from K100 to K125, which is one more than the 25 that a file can declare.
    for (int i = 0; i < 26; ++i)
        events.push_back(At(std::string("K").append(std::to_string(100 + i)), i));
    study.Sessions.push_back(Session(events, events));
    testing_support::TTemporaryFolder out;
    TWriteResult result = WriteEventFiles(study, {}, (out.Path / "w").string());
    ASSERT_TRUE(result.HasErrors());
    ASSERT_EQ(1u, result.Problems.size());
    EXPECT_NE(std::string::npos,
              result.Problems[0].Message.find("the sessions use 26 codes, more than the 25 an "
                                              "event file can declare: K100, K101,"));
    EXPECT_NE(std::string::npos, result.Problems[0].Message.find("K125"));
    // A study that is refused must leave nothing behind, not even the folder. The second call
    // below uses the same path and relies on that.
    EXPECT_FALSE(std::filesystem::exists(out.Path / "w"));

    // Three events remain, and two get new codes, so the study uses K100, Greet and Groom. K100
    // shares its first letter with no other code and must not be named in the warning.
    events.resize(3);
    events[1].Code = "Greet";
    events[2].Code = "Groom";
    // The session built before holds its own copies of the events, so changing the list is not
    // enough and the study needs a new session.
    study.Sessions = {Session(events, events)};
    result = WriteEventFiles(study, {}, (out.Path / "w").string());
    ASSERT_FALSE(result.HasErrors());
    // Warnings stand in the same list as errors, so a result may have problems while HasErrors is
    // false, and the files are still written.
    ASSERT_EQ(1u, result.Problems.size());
    EXPECT_EQ("warning: the codes Greet, Groom share the first letter 'G', so their default "
              "abbreviations collide; give them abbreviations of their own before the run",
              ImportProblemLine(result.Problems[0]));
}

TEST(ImportSources, AProjectIsFoundByItsContentAndItsSelectorsApply) {
    testing_support::TTemporaryFolder folder;
    // The name ends in .json and not in .boris, so the file has to be recognised by what it holds.
    const std::string path = (folder.Path / "export.json").string();
    std::ofstream(path) << R"({"behaviors_conf": {"0": {"type": "Point event", "code": "Groom"}},
        "subjects_conf": {"0": {"name": "Mo"}, "1": {"name": "Al"}},
        "observations": {
          "x": {"events": [[2.5, "Mo", "Groom", "left", ""], [1.0, "Al", "Groom", "", ""]]},
          "y": {"events": [[2.0, "Mo", "Groom", "", ""], [3.0, "Mo", "Sniff", "", ""]]},
          "z": {"events": []}}})";
    TImportSelectors selectors;
    // The two observations become the two sides of one session, named x+y, and z is left out. The
    // subject Mo drops Al's event from x, and the modifier left is joined to its code as
    // Groom|left.
    selectors.Observations = {"x", "y"};
    selectors.Subject = "Mo";
    selectors.WithModifiers = true;
    const TImportResult result = ImportSources({path}, selectors);
    // GoogleTest builds the streamed message when the assertion fails and not otherwise, so
    // front() is not called on an empty list when all is well.
    ASSERT_FALSE(result.HasErrors()) << ImportProblemLine(result.Problems.front());
    ASSERT_EQ(1u, result.Problems.size());
    EXPECT_EQ(path + ": observations[\"y\"].events[1]: warning: the code 'Sniff' is not in the "
                     "project's ethogram",
              ImportProblemLine(result.Problems[0]));
    ASSERT_EQ(1u, result.Study.Sessions.size());
    const TTimedSession& session = result.Study.Sessions[0];
    EXPECT_EQ("x+y", session.Name);
    ASSERT_EQ(1u, session.Events[0].size());
    EXPECT_EQ("Groom|left", session.Events[0][0].Code);
    EXPECT_EQ("observations[\"x\"].events[0]", session.Events[0][0].Origin.FullPath());
    // Both of Mo's events in y are kept. The code Sniff, missing from the ethogram, brings a
    // warning but does not cost the event.
    ASSERT_EQ(2u, session.Events[1].size());

    // One observation that is missing fails the whole import: x exists, yet no session is made
    // from it alone.
    selectors.Observations = {"x", "w"};
    const TImportResult missing = ImportSources({path}, selectors);
    EXPECT_TRUE(missing.HasErrors());
    EXPECT_TRUE(missing.Study.Sessions.empty());
    EXPECT_EQ(path + ": observations: error: the project has no observation 'w' (it has 'x', "
                     "'y', 'z')",
              ImportProblemLine(missing.Problems.front()));
}

// Two older exports of one observation each: lines of details above the header, the state
// column called Status, no observation id column; the observation id of the details names the
// first observer, the second file's name (it has none) the second.
TEST(ImportSources, TwoExportsOfOneObservationEachMakeOneSession) {
    testing_support::TTemporaryFolder folder;
    const std::string first = (folder.Path / "ana.tsv").string();
    const std::string second = (folder.Path / "ben.tsv").string();
    // The file is written in binary mode so that the CR LF line ends reach the disk as they stand
    // here on every platform. The unnamed stream is closed at the end of the statement, before the
    // import reads the file.
    std::ofstream(first, std::ios::binary)
        << "Observation id\tvisit5\r\nMedia file(s)\tvisit5.mp4\r\n\r\n"
           "Time\tMedia file path\tTotal length\tFPS\tSubject\tBehavior\tComment\tStatus\r\n"
           "3.25\tvisit5.mp4\t60\t25\tInfant\tRest\t\tSTART\r\n"
           "1.5\tvisit5.mp4\t60\t25\tInfant\tPlay\t\tPOINT\r\n"
           "8\tvisit5.mp4\t60\t25\tInfant\tRest\t\tSTOP\r\n";
    std::ofstream(second, std::ios::binary)
        << "Time\tSubject\tBehavior\tStatus\n1.7\tInfant\tPlay\tPOINT\n";
    const TImportResult result = ImportSources({first, second}, {});
    ASSERT_FALSE(result.HasErrors()) << ImportProblemLine(result.Problems.front());
    ASSERT_EQ(1u, result.Study.Sessions.size());
    const TTimedSession& session = result.Study.Sessions[0];
    EXPECT_EQ((std::array<std::string, 2>{"visit5", second}), session.ObserverNames);
    ASSERT_EQ(2u, session.Events[0].size());
    EXPECT_EQ("Play", session.Events[0][0].Code);
    EXPECT_EQ(6, session.Events[0][0].Origin.Line);
    EXPECT_EQ("Rest", session.Events[0][1].Code);
    // The row STOP at 8 s becomes the offset of the Rest that began at 3.25 s and is no event of
    // its own, which is why this observer has two events from three rows.
    EXPECT_EQ(std::optional<double>(8), session.Events[0][1].Offset);
    ASSERT_EQ(1u, session.Events[1].size());
    EXPECT_EQ(1.7, session.Events[1][0].Onset);
}

// Three observers of two videos, paired by media: every pair of a video is a session, and each
// session knows its video, so that no chance baseline pairs two codings of one video.
TEST(ImportSources, SessionsPairedByMediaKnowTheirRecording) {
    TImportSelectors selectors;
    selectors.PairBy = TPairBy::Media;
    const TImportResult result = ImportSources(
        {(std::filesystem::path(VARNIK_IMPORT_FIXTURE_DIR) / "boris-two-videos" / "study.boris")
             .string()},
        selectors);
    ASSERT_FALSE(result.HasErrors()) << ImportProblemLine(result.Problems.front());
    // Three observers make three pairs, and two videos with three pairs each make six sessions.
    ASSERT_EQ(6u, result.Study.Sessions.size());
    for (const TTimedSession& session : result.Study.Sessions) {
        // The session's name begins with the video's name, up to the first blank, so the expected
        // path can be built from it without listing all six sessions.
        const std::string video = session.Name.substr(0, session.Name.find(' '));
        EXPECT_EQ("media/" + video + ".mp4", session.Recording) << session.Name;
    }
}

// Damaged copies of every hand-written source (bytes changed, cut short, a quote or a bracket
// put in): the readers never throw, and what they accept is a study the writer can use: both
// observers' events in order of onset, no offset before its onset, no time below zero.
// A field longer than the limit is refused where it stands, in every kind of source, with
// no second fault told for it; a field of the limit is read.
TEST(ImportSources, AFieldLongerThanTheLimitIsRefusedWhereItStands) {
    testing_support::TTemporaryFolder folder;
    // Builds the same small study in four formats, with the given code as the first observer's one
    // event and A as the second's. A code that is too long is then the only reason for a file to
    // be refused.
    auto sources = [](const std::string& code) {
        const std::string eafEvent =
            "<ALIGNABLE_ANNOTATION ANNOTATION_ID=\"a\" TIME_SLOT_REF1=\"t1\" "
            "TIME_SLOT_REF2=\"t2\"><ANNOTATION_VALUE>";
        return std::vector<std::pair<std::string, std::string>>{
            {"table.csv", "session,observer,onset,code\ns,Ana,1," + code + "\ns,Ben,1,A\n"},
            {"table.tsv",
             "session\tobserver\tonset\tcode\ns\tAna\t1\t" + code + "\ns\tBen\t1\tA\n"},
            {"project.boris", "{\"observations\": {\"a\": {\"events\": [[1, \"\", \"" + code +
                                  "\"]]}, \"b\": {\"events\": [[1, \"\", \"A\"]]}}}"},
            {"tiers.eaf", "<?xml version=\"1.0\"?>\n<ANNOTATION_DOCUMENT><TIME_ORDER><TIME_SLOT "
                          "TIME_SLOT_ID=\"t1\" TIME_VALUE=\"1\"/><TIME_SLOT TIME_SLOT_ID=\"t2\" "
                          "TIME_VALUE=\"2\"/></TIME_ORDER><TIER TIER_ID=\"A\"><ANNOTATION>" +
                              eafEvent + code +
                              "</ANNOTATION_VALUE></ALIGNABLE_ANNOTATION></ANNOTATION></TIER><TIER "
                              "TIER_ID=\"B\"><ANNOTATION>" +
                              eafEvent +
                              "A</ANNOTATION_VALUE></ALIGNABLE_ANNOTATION></ANNOTATION></TIER></"
                              "ANNOTATION_DOCUMENT>\n"}};
    };
    const std::string tooLong = "a field of 65537 bytes, more than the 65536 a field may hold";
    // Each format names the place in its own terms: a table by its line, a project by the path to
    // the third item of the event, a tier file by the tier, the annotation's number counted from 1
    // and its id.
    const std::map<std::string, std::string> where{
        {"table.csv", ":2: error: " + tooLong},
        {"table.tsv", ":2: error: " + tooLong},
        {"project.boris", ": observations[\"a\"].events[0][2]: error: " + tooLong},
        {"tiers.eaf",
         ":2: TIER[@TIER_ID='A']/ANNOTATION[1] (a): error: the annotation is " + tooLong}};
    for (const auto& [name, text] : sources(std::string(MaxFieldBytes + 1, 'G'))) {
        const std::string path = (folder.Path / name).string();
        std::ofstream(path, std::ios::binary) << text;
        const TImportResult result = ImportSources({path}, {});
        // One problem is expected and no more: the observer whose only event was refused must not
        // also be told as having no events.
        ASSERT_EQ(1u, result.Problems.size()) << name;
        EXPECT_EQ(path + where.at(name), ImportProblemLine(result.Problems[0]));
    }
    // A field of exactly 65536 bytes is still read, so the limit itself is allowed and the refusal
    // begins one byte later.
    for (const auto& [name, text] : sources(std::string(MaxFieldBytes, 'G'))) {
        const std::string path = (folder.Path / name).string();
        std::ofstream(path, std::ios::binary) << text;
        const TImportResult result = ImportSources({path}, {});
        EXPECT_FALSE(result.HasErrors()) << name << ": " << ImportProblemLine(result.Problems[0]);
    }
}

// A file of a thousand tiers is named in one short line: ten tiers and a count of the rest.
TEST(ImportSources, AListOfManyNamesStaysShort) {
    testing_support::TTemporaryFolder folder;
    const std::string path = (folder.Path / "many.eaf").string();
    {
        // The stream lives in a block of its own, so it is flushed and closed before ImportSources
        // opens the file.
        std::ofstream eaf(path);
        eaf << "<?xml version=\"1.0\"?>\n<ANNOTATION_DOCUMENT><TIME_ORDER/>";
        for (int t = 0; t < 1000; ++t)
            eaf << "<TIER TIER_ID=\"t" << t << "\"/>";
        eaf << "</ANNOTATION_DOCUMENT>\n";
    }
    const TImportResult result = ImportSources({path}, {});
    ASSERT_EQ(1u, result.Problems.size());
    EXPECT_EQ(path + ": error: the file has 1000 tiers ('t0', 't1', 't2', 't3', 't4', 't5', 't6', "
                     "'t7', 't8', 't9' and 990 more); name the two to compare with --tier twice",
              ImportProblemLine(result.Problems[0]));
}

TEST(ImportSources, DamagedSourcesAreRefusedOrReadWhole) {
    // These are characters that give CSV, JSON and XML their structure, so one of them put in at
    // random is more likely to upset a reader than a random letter.
    const std::string_view Inserted = "\"[]{}<>,;\t\r\n-9:";
    const std::filesystem::path cases = VARNIK_IMPORT_FIXTURE_DIR;
    const std::vector<std::pair<std::string, std::string>> sources{
        {"tidy-table", "sessions.csv"},
        {"boris-two-observers", "project.boris"},
        {"boris-two-videos", "study.boris"},
        {"boris-export", "events.csv"},
        {"elan-two-annotators", "annotators.eaf"}};
    testing_support::TTemporaryFolder folder;
    // The seed is fixed and the generator's sequence is set by the standard, so a failing round
    // can be repeated from the name and number in its message.
    std::mt19937 random(20261216);
    // Five sources with 80 rounds each make 400 imports, and each one adds to exactly one of the
    // two counts.
    int accepted = 0, refused = 0;
    for (const auto& [name, file] : sources) {
        std::ifstream in(cases / name / file, std::ios::binary);
        // The extra parentheses around the first iterator keep this line from being read as the
        // declaration of a function.
        const std::string original((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        ASSERT_FALSE(original.empty()) << name;
        TImportSelectors selectors;
        if (name == "boris-two-videos")
            selectors.PairBy = TPairBy::Media;
        if (name == "elan-two-annotators")
            selectors.Tiers = {"Ana", "Ben"};
        for (int round = 0; round < 80; ++round) {
            std::string damaged = original;
            const std::size_t at = random() % damaged.size();
            // Each kind of damage gets 20 of the 80 rounds. The position is always below the size,
            // so a cut at 0 leaves an empty file, and an erase near the end takes the bytes that
            // are left.
            switch (round % 4) {
            case 0:
                damaged[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                damaged.resize(at);
                break;
            case 2:
                damaged.insert(at, 1, Inserted[random() % Inserted.size()]);
                break;
            default:
                damaged.erase(at, 1 + random() % 8);
                break;
            }
            // The damaged copy keeps the file's name and replaces the one of the round before, so
            // the extension the reader sees stays the same.
            const std::string path = (folder.Path / file).string();
            std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
            TImportResult result;
            ASSERT_NO_THROW(result = ImportSources({path}, selectors)) << name << " " << round;
            if (result.HasErrors()) {
                ++refused;
                // A refused source gives no sessions at all, so a caller can't go on with the part
                // that was read before the fault.
                EXPECT_TRUE(result.Study.Sessions.empty());
                continue;
            }
            ++accepted;
            for (const TTimedSession& session : result.Study.Sessions) {
                for (const auto& events : session.Events) {
                    EXPECT_FALSE(events.empty()) << name << " " << round;
                    for (std::size_t e = 0; e < events.size(); ++e) {
                        EXPECT_GE(events[e].Onset, 0);
                        if (e > 0) {
                            EXPECT_LE(events[e - 1].Onset, events[e].Onset) << name << " " << round;
                        }
                        // An offset may equal its onset, as a state can start and stop at the same
                        // time, but it may not come before it.
                        if (events[e].Offset) {
                            EXPECT_GE(*events[e].Offset, events[e].Onset) << name << " " << round;
                        }
                    }
                }
            }
        }
    }
    // Both roads were taken: some damage is harmless (a changed letter of a code), some is not.
    EXPECT_GT(accepted, 30);
    // Both counts have a lower limit. If almost every copy were refused, the checks on accepted
    // studies would hardly run, and if almost none were, the damage would be too mild to test the
    // refusals.
    EXPECT_GT(refused, 30);
}

} // namespace
} // namespace varnik::sources
