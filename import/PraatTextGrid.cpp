/*
 * Reads Praat's text TextGrids into timed events and builds a session from the chosen tiers. The
 * text is first made UTF-8 and split into numbers, texts and flags, which a parser then takes in
 * the fixed order of the format; since labels are skipped, the long and the short form go the same
 * way. Problems gather in a TSourceRead shared by all files of a call. Tiers are chosen only once
 * each file has parsed without error, and the session is built last.
 */
#include "import/PraatTextGrid.h"

#include "core/state/SharedTexts.h"

#include "core/base/DecimalText.h"
#include "import/TierChoice.h"
#include "import/TimeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <variant>

namespace varnik::sources {
namespace {

// Praat writes a TextGrid with non-ASCII text as UTF-16 with a byte-order mark.
std::string Utf8Of(std::string_view text) {
    const bool little = text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE';
    const bool big = text.size() >= 2 && text[0] == '\xFE' && text[1] == '\xFF';
    // Without a UTF-16 mark the bytes pass unchanged, a UTF-8 mark included; the tokenizer drops
    // that one as part of a word that is no number.
    if (!little && !big)
        return std::string(text);
    std::string utf8;
    // Reads the 16-bit unit at byte i. The unsigned casts keep a byte such as 0xE9 from being
    // sign-extended over the other half.
    const auto unit = [&](std::size_t i) {
        const auto low = static_cast<unsigned char>(text[i + (little ? 0 : 1)]);
        const auto high = static_cast<unsigned char>(text[i + (little ? 1 : 0)]);
        return static_cast<char32_t>(high << 8 | low);
    };
    // Starts behind the two bytes of the mark; the bound leaves out a lone last byte.
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        char32_t c = unit(i);
        // A surrogate pair makes one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600, and i steps over the second unit.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < text.size()) {
            const char32_t next = unit(i + 2);
            if (next >= 0xDC00 && next < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                i += 2;
            }
        }
        // The first byte tells the length and each later one carries six bits: 0xE9 becomes C3 A9.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | c >> 18);
            utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// Praat's text formats are a flat sequence of numbers, texts in double quotes ("" for a
// quote) and flags in angle brackets; labels such as "xmin =" or "intervals [3]:", and
// comments from "!" to the end of a line, are passed over. A number is a word that begins
// as one ("0.25", "100ms" reads 100).
struct TToken {
    enum class TKind { Number, Text, Flag } Kind;
    // NaN when the written number could not be read as a double; 0 in texts and flags.
    double Number = 0;
    std::string Text;
    // Where the token begins: for a text over several lines, the line of its opening quote.
    int Line = 0;
};

// Hands out one token at a time from a view it does not own, so the text must outlive it.
class TTokens {
public:
    explicit TTokens(std::string_view text) : text_(text) {}

    // Empty at the end of the text. The loop ends because each branch moves at_ on; Word does so
    // too, since the branches before it have taken every break character.
    std::optional<TToken> Next() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++at_;
            } else if (c == '!') {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
            } else if (c == '"') {
                return Quoted();
            } else if (c == '<') {
                return Flag();
            } else if (std::optional<TToken> number = Word()) {
                return number;
            }
        }
        return std::nullopt;
    }

    int Line() const { return line_; }
    bool Unterminated() const { return unterminated_; }

private:
    // Starts on the opening quote. A doubled quote inside gives one quote, and line breaks are
    // kept in the text and counted.
    TToken Quoted() {
        TToken token{TToken::TKind::Text, 0, {}, line_};
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                if (at_ < text_.size() && text_[at_] == '"') {
                    token.Text += '"';
                    ++at_;
                    continue;
                }
                return token;
            }
            if (c == '\n')
                ++line_;
            token.Text += c;
        }
        // The partial text is still returned; Expect sees the flag and refuses it at the line of
        // the opening quote.
        unterminated_ = true;
        return token;
    }

    // The brackets stay in the text, so Parse can compare it with "<exists>" as it is.
    TToken Flag() {
        TToken token{TToken::TKind::Flag, 0, {}, line_};
        const std::size_t end = text_.find('>', at_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 1;
        token.Text = std::string(text_.substr(at_, stop - at_));
        at_ = stop;
        return token;
    }

    // Only the beginning of the word decides. "[3]:" begins with a bracket, so an index in a label
    // is not taken for a number; "-0.5" is one, a lone "-" is not.
    std::optional<TToken> Word() {
        const std::size_t begin = at_;
        while (at_ < text_.size() && !IsBreak(text_[at_]))
            ++at_;
        const std::string_view word = text_.substr(begin, at_ - begin);
        const bool numeric =
            !word.empty() && (IsDigit(word[0]) || ((word[0] == '-' || word[0] == '+') &&
                                                   word.size() > 1 && IsDigit(word[1])));
        if (!numeric)
            return std::nullopt;
        double value = 0;
        // The plus sign is stepped over before parsing. A failed parse still yields a token, as
        // NaN: dropping it would shift the sequence, while AddEvent and Count refuse the value
        // where it is used.
        const char* first = word.data() + (word[0] == '+' ? 1 : 0);
        if (ParseDecimal(first, word.data() + word.size(), value).ec != std::errc())
            value = std::numeric_limits<double>::quiet_NaN(); // beyond a double's range
        return TToken{TToken::TKind::Number, value, {}, line_};
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // "<" is no break, so a flag is seen only where a word could begin.
    static bool IsBreak(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '!';
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    bool unterminated_ = false;
};

// Events holds the labelled items in file order; Line is where the name stands.
struct TTier {
    std::string Name;
    std::vector<TTimedEvent> Events;
    int Line = 0;
};

// Parses one file by asking for each token in turn, so every step relies on the ones before it
// having taken exactly their own. A broken sequence ends the parse with an empty result, but a bad
// time in one item is only recorded. The caller must therefore look at the errors in read as well
// as at the result.
class TTextGridParser {
public:
    TTextGridParser(const TNamedText& file, TSourceRead& read)
        : file_(file), utf8_(Utf8Of(file.Text)), tokens_(utf8_), read_(read) {}

    std::optional<std::vector<TTier>> Parse() {
        const auto type = Expect(TToken::TKind::Text, "the file type");
        const auto kind = Expect(TToken::TKind::Text, "the object class");
        if (!type || !kind)
            return std::nullopt;
        // Only the beginning of the type is compared, so "ooTextFile short" passes as well.
        if (type->Text.rfind("ooTextFile", 0) != 0 || kind->Text != "TextGrid") {
            Fail(type->Line, "not a TextGrid in one of Praat's text formats");
            return std::nullopt;
        }
        // Taken only to keep the sequence in step; events are not held against these bounds.
        if (!Expect(TToken::TKind::Number, "the TextGrid's start") ||
            !Expect(TToken::TKind::Number, "the TextGrid's end"))
            return std::nullopt;
        const auto exists = Expect(TToken::TKind::Flag, "<exists>");
        if (!exists)
            return std::nullopt;
        std::vector<TTier> tiers;
        // No count follows when the grid has no tiers. The empty list is a valid result, unlike
        // nullopt.
        if (exists->Text != "<exists>")
            return tiers;
        const auto count = Count("the number of tiers");
        if (!count)
            return std::nullopt;
        for (std::size_t t = 0; t < *count; ++t) {
            std::optional<TTier> tier = Tier();
            if (!tier)
                return std::nullopt;
            tiers.push_back(std::move(*tier));
        }
        return tiers;
    }

private:
    // The class decides the shape of the items: start, end and text in an IntervalTier, time and
    // mark in a TextTier.
    std::optional<TTier> Tier() {
        const auto kind = Expect(TToken::TKind::Text, "a tier's class");
        const auto name = Expect(TToken::TKind::Text, "a tier's name");
        if (!kind || !name || !Expect(TToken::TKind::Number, "a tier's start") ||
            !Expect(TToken::TKind::Number, "a tier's end"))
            return std::nullopt;
        const bool intervals = kind->Text == "IntervalTier";
        if (!intervals && kind->Text != "TextTier") {
            Fail(kind->Line, "the tier " + InQuotes(name->Text) + " is of class " +
                                 InQuotes(kind->Text) + ", neither IntervalTier nor TextTier");
            return std::nullopt;
        }
        const auto count = Count(intervals ? "the number of intervals" : "the number of points");
        if (!count)
            return std::nullopt;
        TTier tier{name->Text, {}, name->Line};
        for (std::size_t i = 0; i < *count; ++i) {
            const auto start =
                Expect(TToken::TKind::Number, intervals ? "an interval's start" : "a point's time");
            // Stays empty for a point, which then becomes an event without an offset.
            std::optional<TToken> end;
            if (start && intervals)
                end = Expect(TToken::TKind::Number, "an interval's end");
            const auto text =
                Expect(TToken::TKind::Text, intervals ? "an interval's text" : "a point's mark");
            if (!start || (intervals && !end) || !text)
                return std::nullopt;
            AddEvent(tier, *start, end, *text);
        }
        return tier;
    }

    // Makes an event of the item or records an error and returns, so one run can tell several bad
    // times of a file.
    void AddEvent(TTier& tier, const TToken& start, const std::optional<TToken>& end,
                  const TToken& text) {
        // Blank items leave before the times are looked at, so only labelled ones are judged.
        const std::string_view code = TrimmedBlanks(text.Text);
        if (code.empty())
            return; // an unlabelled stretch
        TTimedEvent event;
        event.Code = texts_.Kept(code);
        event.Onset = start.Number;
        event.Origin = {texts_.Kept(file_.File), start.Line, 0, {}};
        // Must come before the comparisons below: NaN compares false with every number and would
        // pass them.
        if (!std::isfinite(start.Number) || (end && !std::isfinite(end->Number))) {
            read_.Error(file_.File, start.Line, {}, "a time is beyond the range of numbers");
            return;
        }
        if (start.Number < 0) {
            read_.Error(file_.File, start.Line, {},
                        "the time " + SecondsText(start.Number) + " is negative");
            return;
        }
        if (end && end->Number < start.Number) {
            read_.Error(file_.File, end->Line, {},
                        "the interval ends at " + SecondsText(end->Number) +
                            " s, before it starts at " + SecondsText(start.Number) + " s");
            return;
        }
        // An interval from 2.5 to 2.5 gets no offset and so looks like a point.
        if (end && end->Number > start.Number)
            event.Offset = end->Number;
        tier.Events.push_back(std::move(event));
    }

    // The checks are made on the double, because converting NaN or a value out of range to size_t
    // is undefined.
    std::optional<std::size_t> Count(const char* what) {
        const auto number = Expect(TToken::TKind::Number, what);
        if (!number)
            return std::nullopt;
        // Written as a negation so that NaN is refused along with negative numbers; 2.5 fails the
        // second test.
        if (!(number->Number >= 0) || number->Number != std::floor(number->Number)) {
            Fail(number->Line, std::string(what) + " is not a whole number");
            return std::nullopt;
        }
        // Each item takes at least two bytes of the file: a larger count cannot be read.
        if (number->Number > static_cast<double>(utf8_.size())) {
            Fail(number->Line, std::string(what) + " is more than the file holds");
            return std::nullopt;
        }
        return static_cast<std::size_t>(number->Number);
    }

    // The token is used up even when it does not fit, so a caller cannot ask again for another
    // kind. An empty result always comes with a recorded error.
    std::optional<TToken> Expect(TToken::TKind kind, const char* what) {
        std::optional<TToken> token = tokens_.Next();
        if (!token) {
            Fail(tokens_.Line(), std::string("the file ends where ") + what + " should stand");
            return std::nullopt;
        }
        // Asked before the kind, so that the message names the open quote and not a mismatch it
        // led to.
        if (tokens_.Unterminated()) {
            Fail(token->Line, "a text in double quotes is not closed");
            return std::nullopt;
        }
        if (token->Kind != kind) {
            Fail(token->Line, std::string("expected ") + what + " here");
            return std::nullopt;
        }
        return token;
    }

    void Fail(int line, std::string message) {
        read_.Error(file_.File, line, {}, std::move(message));
    }

    // Held by reference, like read_: both must outlive the parser.
    const TNamedText& file_;
    TSharedTexts texts_; // the events' codes and file name
    // Must stay declared before tokens_, which views it: members are initialised in the order of
    // declaration.
    std::string utf8_;
    TTokens tokens_;
    TSourceRead& read_;
};

std::vector<std::string> TierNames(const std::vector<TTier>& tiers) {
    std::vector<std::string> names;
    for (const TTier& tier : tiers)
        names.push_back(tier.Name);
    return names;
}

// The first match wins; ReadPraatTextGrids has by then refused a chosen name that occurs twice.
// The pointer leads into tiers and is good only while that vector stands unchanged.
const TTier* Named(const std::vector<TTier>& tiers, const std::string& name) {
    for (const TTier& tier : tiers) {
        if (tier.Name == name)
            return &tier;
    }
    return nullptr;
}

} // namespace

// Looks at 512 bytes at most, in UTF-16 the mark and 255 units. The type is sought without its
// closing quote, since Parse accepts longer type texts too.
bool LooksLikePraatTextGrid(std::string_view text) {
    const std::string head = Utf8Of(text.substr(0, 512));
    return head.find("\"ooTextFile") != std::string::npos &&
           head.find("\"TextGrid\"") != std::string::npos;
}

// Goes in stages, each entered only if those before it left no error, so later stages can count on
// complete grids.
TSourceRead ReadPraatTextGrids(const std::vector<TNamedText>& files,
                               const std::vector<std::string>& tiers, bool teams) {
    TSourceRead read;
    std::vector<std::vector<TTier>> grids;
    for (const TNamedText& file : files) {
        std::optional<std::vector<TTier>> parsed = TTextGridParser(file, read).Parse();
        // A failed file still takes its place, which keeps grids index for index with files.
        grids.push_back(parsed ? std::move(*parsed) : std::vector<TTier>{});
    }
    if (read.HasErrors())
        return read;
    std::vector<TFileTiers> names;
    // Same order again: chosen.File indexes files, grids and names alike.
    for (const std::vector<TTier>& grid : grids)
        names.push_back({TierNames(grid), TierNames(grid)});
    const std::vector<TTierChoice> choice =
        ChooseTiers(files, names, tiers, "TextGrids", read, teams);
    if (choice.empty() || read.HasErrors())
        return read;
    for (const TTierChoice& chosen : choice) {
        const std::vector<std::string>& inFile = names[chosen.File].All;
        // Only chosen names must be unique, as Named could not tell two apart; other tiers may
        // share one.
        if (std::count(inFile.begin(), inFile.end(), chosen.Tier) > 1)
            read.Error(files[chosen.File].File, 0, {},
                       "the file has more than one tier " + InQuotes(chosen.Tier) +
                           "; rename one in Praat");
    }
    if (read.HasErrors())
        return read;
    AddSessionOfTiers(
        files, choice,
        [&](const TTierChoice& chosen) -> const std::vector<TTimedEvent>& {
            // Relies on the chosen tier standing in that file's own list. The events are handed
            // over by reference into grids, which lives until the function returns.
            return Named(grids[chosen.File], chosen.Tier)->Events;
        },
        read);
    return read;
}

// Problems go into a local read and are dropped: a file with errors gives an empty list, just as a
// grid without tiers does.
std::vector<std::string> PraatTierNames(const TNamedText& file) {
    TSourceRead read;
    const std::optional<std::vector<TTier>> tiers = TTextGridParser(file, read).Parse();
    return tiers && !read.HasErrors() ? TierNames(*tiers) : std::vector<std::string>{};
}

} // namespace varnik::sources
