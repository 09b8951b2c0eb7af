/*
 * Draws each session's behaviour codes for observer 1, derives observer 2's version segment by
 * segment, and writes both into separate text buffers. One random stream decides the events and
 * two others decide how each file looks, so a change to the layout code leaves the events as they
 * were. The order of draws within a stream matters: adding or removing one shifts all the later
 * draws.
 */
#include "bench/FilePairGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace varnik::bench {
namespace {

// A segment as code numbers 0..K-1 (into CodeNames); a session as its segments.
using TSegment = std::vector<int>;
using TSession = std::vector<TSegment>;

constexpr int MaxSegmentEvents = 100;
constexpr long EventsPerSession = 5'000;

// A code number is an index here, and a shape with K codes uses the first K names. CheckSpec
// repeats the size 25 as its limit, so the two must change together.
constexpr std::array<std::string_view, 25> CodeNames{
    "Approach", "Groom", "Play",  "Rest",  "Vocalise", "Withdraw", "Feed",   "Explore", "Cry",
    "Smile",    "Look",  "Touch", "Hold",  "Point",    "Reach",    "Babble", "Laugh",   "Sleep",
    "Walk",     "Crawl", "Sit",   "Stand", "Clap",     "Wave",     "Hide"};

constexpr std::array<std::string_view, 5> RemarkTexts{"camera switch", "caregiver re-enters",
                                                      "noise in the room", "unclear, checked twice",
                                                      "tape changed"};

// Each draw advances the engine, so the helpers take a TRandom by reference; a copy would repeat
// the same draws.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : engine_(seed) {}
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(engine_);
    }
    int Below(int n) { return Between(0, n - 1); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p; }
    template <typename T> void Shuffle(std::vector<T>& items) {
        std::shuffle(items.begin(), items.end(), engine_);
    }

private:
    std::mt19937_64 engine_;
};

// ----- the events -------------------------------------------------------------------------

// Behaviour runs in bouts: an event often repeats the one before.
TSegment DrawSegment(TRandom& random, int length, int codeCount) {
    TSegment segment;
    segment.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        // The empty test comes first because back() needs an element. A fresh draw can also hit
        // the previous code, so with K = 12 a repeat has chance 0.3 + 0.7 / 12, about 0.36.
        const bool repeat = !segment.empty() && random.Chance(0.3);
        segment.push_back(repeat ? segment.back() : random.Below(codeCount));
    }
    return segment;
}

// A labelled session needs two events in its first segment: the reader does not look for a
// segment end right after a label.
TSession DrawSession(TRandom& random, long events, int codeCount, bool labelled) {
    TSession session;
    long left = events;
    while (left > 0) {
        // Capped by what is left, so the lengths add up to exactly `events`. Raising 1 to 2 below
        // keeps that true because the caller labels no session of fewer than 2 events.
        int length = static_cast<int>(std::min<long>(left, random.Between(1, MaxSegmentEvents)));
        if (session.empty() && labelled && length < 2)
            length = 2;
        session.push_back(DrawSegment(random, length, codeCount));
        left -= length;
    }
    return session;
}

// Draws evenly among the other K - 1 codes by stepping over `code`: with K = 4 and code 2, the
// draws 0, 1, 2 become 0, 1, 3. With K = 1 there is no other code, so the event stays.
int OtherCode(TRandom& random, int code, int codeCount) {
    if (codeCount < 2)
        return code;
    const int other = random.Below(codeCount - 1);
    return other >= code ? other + 1 : other;
}

// Observer 2's view of a segment of observer 1: same place in the structure, some events
// coded differently, missed or added; never empty and never above 100 events.
TSegment DeriveSegment(TRandom& random, const TSegment& original, const TPairShape& shape,
                       std::size_t minLength) {
    TSegment derived;
    derived.reserve(MaxSegmentEvents);
    for (std::size_t i = 0; i < original.size(); ++i) {
        const int code = original[i];
        // Substitution is drawn only for an event that was not deleted, so the default chances
        // recode about 0.97 * 0.05 = 4.85% of the events.
        if (!random.Chance(shape.Deletion))
            derived.push_back(random.Chance(shape.Substitution)
                                  ? OtherCode(random, code, shape.CodeCount)
                                  : code);
        const std::size_t stillToCome = original.size() - i - 1;
        // An extra event goes in only if the rest of the original still fits. In a segment of 100,
        // keeping the first event gives 1 + 99 = 100 and bars an insertion; deleting it gives 99
        // and allows one.
        if (random.Chance(shape.Insertion) && derived.size() + stillToCome < MaxSegmentEvents)
            derived.push_back(random.Below(shape.CodeCount));
    }
    // Deletions can leave too few events. The original's event at the next position fills the gap,
    // so an emptied segment that needs 2 gets original[0] and original[1].
    while (derived.size() < minLength)
        derived.push_back(original[derived.size() % original.size()]);
    return derived;
}

// The remainder goes to the first sessions, one event each: 12 events in 5 sessions give 3, 3, 2,
// 2, 2. `sessions` must be at least 1.
std::vector<long> SessionSizes(long events, int sessions) {
    std::vector<long> sizes(static_cast<std::size_t>(sessions), events / sessions);
    for (long extra = 0; extra < events % sessions; ++extra)
        ++sizes[static_cast<std::size_t>(extra)];
    return sizes;
}

// ----- the text -----------------------------------------------------------------------------

// The text of one file, built word by word and line by line.
class TFileText {
public:
    TFileText(TRandom& random, std::string_view lineEnd) : random_(random), lineEnd_(lineEnd) {}

    void SetIndent(std::string_view indent) { indent_ = indent; }
    // The indent is used only before a line's first word, so a SetIndent in mid-line takes effect
    // on the next line.
    void Word(std::string_view word) {
        line_ += line_.empty() ? indent_ : std::string_view(" ");
        line_ += word;
        ++wordsInLine_;
    }
    int WordsInLine() const { return wordsInLine_; }

    // Ends the current line, now and then with a remark in a comment.
    void EndLine() {
        // An empty line gives no output and uses no draw, so WriteSession can end a line again
        // after a wrap fell on its last word.
        if (line_.empty())
            return;
        if (random_.Chance(0.03)) {
            line_ += "   % ";
            line_ += RemarkTexts[static_cast<std::size_t>(random_.Below(RemarkTexts.size()))];
            if (random_.Chance(0.5))
                line_ += " %";
        }
        Line(line_);
        line_.clear();
        wordsInLine_ = 0;
    }
    // Appends at once, ahead of any words still waiting in line_; the headers and WriteInterlude
    // call it when none are.
    void Line(std::string_view text) {
        text_ += text;
        text_ += lineEnd_;
    }
    std::string Take() {
        EndLine();
        return std::move(text_);
    }

private:
    TRandom& random_;
    std::string_view lineEnd_;
    std::string_view indent_;
    std::string line_;
    int wordsInLine_ = 0;
    std::string text_;
};

enum class TLayout { SegmentPerLine, Wrapped, SessionPerLine };

// One roll per session and file: 0..44, 45..89 and 90..99 give chances of 45%, 45% and 10%.
TLayout DrawLayout(TRandom& random) {
    const int roll = random.Below(100);
    return roll < 45   ? TLayout::SegmentPerLine
           : roll < 90 ? TLayout::Wrapped
                       : TLayout::SessionPerLine;
}

// A note in parentheses, which the reader swallows: "( 00:04:10 camera switch )" or "(12 s)".
void WriteNote(TFileText& text, TRandom& random, long eventNumber) {
    if (random.Chance(0.5)) {
        text.Word("(" + std::to_string(random.Between(1, 59)));
        text.Word("s)");
        return;
    }
    // Time runs at three seconds an event, and the hours wrap at 100 to keep two digits: event
    // 1250 gives 3750 s, or 01:02:30. Eight characters and the closing zero fit the buffer.
    const long seconds = eventNumber * 3;
    char time[16];
    std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", seconds / 3600 % 100, seconds / 60 % 60,
                  seconds % 60);
    text.Word("(");
    text.Word(time);
    text.Word(RemarkTexts[static_cast<std::size_t>(random.Below(RemarkTexts.size()))]);
    text.Word(")");
}

// The last event of a segment carries its ";" (or, closing the session, "/"), attached or
// as a word of its own. "," words and notes stand only between two events of a segment.
void WriteEvent(TFileText& text, TRandom& random, int code, char terminator, long eventNumber) {
    const std::string_view name = CodeNames[static_cast<std::size_t>(code)];
    // 0 marks an event inside a segment. A note is drawn only when no comma was, so about 0.98 *
    // 0.004 = 0.4% of these events get one.
    if (terminator == 0) {
        text.Word(name);
        if (random.Chance(0.02))
            text.Word(",");
        else if (random.Chance(0.004))
            WriteNote(text, random, eventNumber);
    } else if (random.Chance(0.5)) {
        text.Word(std::string(name) + terminator);
    } else {
        text.Word(name);
        text.Word(std::string_view(&terminator, 1));
    }
}

void WriteSession(TFileText& text, TRandom& random, const TSession& session,
                  const std::string& label, long& eventNumber) {
    const TLayout layout = DrawLayout(random);
    const int wrapAt = random.Between(8, 20);
    const std::string_view indent = random.Chance(0.9) ? "    " : "\t";
    // Clears the indent left by the previous session, so the label or first event starts at the
    // margin.
    text.SetIndent("");
    if (!label.empty())
        text.Word(label);
    for (std::size_t s = 0; s < session.size(); ++s) {
        const TSegment& segment = session[s];
        const bool lastSegment = s + 1 == session.size();
        for (std::size_t e = 0; e < segment.size(); ++e) {
            const bool last = e + 1 == segment.size();
            // Segments of 3 and 1 events get 0, 0, ';' and then '/'.
            const char terminator = !last ? 0 : lastSegment ? '/' : ';';
            WriteEvent(text, random, segment[e], terminator, eventNumber++);
            // Tested after a whole event, so its terminator or note stays on the same line and the
            // line may run over: with wrapAt 8, 7 words plus an event and a timed note of four
            // Word calls make 12.
            if (layout == TLayout::Wrapped && text.WordsInLine() >= wrapAt)
                text.EndLine();
            text.SetIndent(indent); // for the session's later lines
        }
        if (layout == TLayout::SegmentPerLine)
            text.EndLine();
    }
    text.EndLine();
}

// Between sessions: now and then a blank line or a comment of its own.
void WriteInterlude(TFileText& text, TRandom& random, int sessionNumber) {
    if (random.Chance(0.1))
        text.Line("");
    if (random.Chance(0.1))
        text.Line("% session " + std::to_string(sessionNumber) + " starts here");
}

std::string CodeList(const std::vector<int>& codes, std::size_t from, std::size_t to) {
    std::string list;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            list += ' ';
        list += CodeNames[static_cast<std::size_t>(codes[i])];
    }
    return list;
}

// Observer 1 declares the codes in parentheses, ten to a line.
void WriteFirstHeader(TFileText& text, const TPairShape& shape) {
    text.Line("% Observer 1, generated recordings (seed " + std::to_string(shape.Seed) + ")");
    std::vector<int> codes(static_cast<std::size_t>(shape.CodeCount));
    for (int c = 0; c < shape.CodeCount; ++c)
        codes[static_cast<std::size_t>(c)] = c;
    std::string line = "Event (";
    // With K = 12, ten names go on the first line and two on the second with the closing ") ;".
    // The last line is still in `line` when the loop ends.
    for (std::size_t from = 0; from < codes.size(); from += 10) {
        const std::size_t to = std::min(codes.size(), from + 10);
        line += CodeList(codes, from, to);
        if (to == codes.size()) {
            line += ") ;";
        } else {
            text.Line(line);
            line = "      ";
        }
    }
    text.Line(line);
    text.Line("");
}

// Observer 2 declares them in another order, and ends the declaration with a starred part.
void WriteSecondHeader(TFileText& text, TRandom& random, const TPairShape& shape) {
    text.Line("% Observer 2, generated recordings (seed " + std::to_string(shape.Seed) + ")");
    std::vector<int> codes(static_cast<std::size_t>(shape.CodeCount));
    for (int c = 0; c < shape.CodeCount; ++c)
        codes[static_cast<std::size_t>(c)] = c;
    // Only the order of declaration changes; events are written by name, straight from their code
    // numbers.
    random.Shuffle(codes);
    text.Line("Event " + CodeList(codes, 0, codes.size()) + " * frames = 25");
    text.Line("   per second ;");
}

// Sessions count from 1, three to a day: session 5 gives day 4 / 3 + 1 = 2 and part 4 % 3 = 1, so
// "<day 2 noon>".
std::string FirstLabel(TRandom& random, int session) {
    static constexpr std::array<std::string_view, 3> parts{"morning", "noon", "evening"};
    return "<day " + std::to_string((session - 1) / 3 + 1) + " " +
           std::string(parts[static_cast<std::size_t>((session - 1) % 3)]) +
           (random.Chance(0.2) ? " retake>" : ">");
}

void CheckSpec(const TPairShape& shape) {
    // Both comparisons are false for NaN, so it is refused too.
    const auto isChance = [](double p) { return p >= 0.0 && p <= 1.0; };
    if (shape.Events < 1 || shape.CodeCount < 1 || shape.CodeCount > 25 || shape.Sessions < 0 ||
        !isChance(shape.Substitution) || !isChance(shape.Deletion) || !isChance(shape.Insertion))
        throw std::invalid_argument("file pair shape out of range");
}

} // namespace

TGeneratedPair GenerateFilePair(const TPairShape& shape) {
    CheckSpec(shape);
    TRandom events(shape.Seed);
    TRandom layout1(shape.Seed * 3 + 1);
    TRandom layout2(shape.Seed * 3 + 2);
    TFileText first(layout1, "\n");
    TFileText second(layout2, "\r\n");
    WriteFirstHeader(first, shape);
    WriteSecondHeader(second, layout2, shape);

    // Rounded up: 12,001 events give 3 sessions.
    const long wanted = shape.Sessions > 0
                            ? shape.Sessions
                            : (shape.Events + EventsPerSession - 1) / EventsPerSession;
    // Never more sessions than events, so none is empty: 3 events with 10 sessions asked for give
    // 3.
    const int sessions = static_cast<int>(std::min(shape.Events, wanted));
    TGeneratedPair pair;
    pair.Sessions = sessions;
    // Each file counts its own events, so insertions and deletions make the note times of the two
    // files drift apart.
    long eventNumber1 = 0;
    long eventNumber2 = 0;
    int number = 0;
    for (const long size : SessionSizes(shape.Events, sessions)) {
        const bool labelled = size >= 2 && events.Chance(0.7);
        const TSession session1 = DrawSession(events, size, shape.CodeCount, labelled);
        TSession session2;
        for (const TSegment& segment : session1) {
            // session2 is empty only while the first segment is derived, the one that needs two
            // events after a label.
            const std::size_t minLength = labelled && session2.empty() ? 2 : 1;
            session2.push_back(DeriveSegment(events, segment, shape, minLength));
            pair.SecondEvents += static_cast<long>(session2.back().size());
        }
        pair.Segments += static_cast<long>(session1.size());
        ++number;
        WriteInterlude(first, layout1, number);
        WriteInterlude(second, layout2, number);
        WriteSession(first, layout1, session1, labelled ? FirstLabel(layout1, number) : "",
                     eventNumber1);
        WriteSession(second, layout2, session2, labelled ? "<s" + std::to_string(number) + ">" : "",
                     eventNumber2);
    }
    // No counting needed: SessionSizes splits exactly this many and DrawSession uses up each
    // share.
    pair.FirstEvents = shape.Events;
    pair.First = first.Take();
    pair.Second = second.Take();
    return pair;
}

} // namespace varnik::bench
