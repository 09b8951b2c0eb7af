#include "core/input/TokenReader.h"

#include "core/input/ReaderWatch.h"
#include "core/state/ByteScan.h"

#include <climits>

namespace varnik {
namespace {

bool StartsWith(std::string_view text, char c) {
    return !text.empty() && text.front() == c;
}
bool EndsWith(std::string_view text, char c) {
    return !text.empty() && text.back() == c;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && TLineRest::IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && TLineRest::IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Loads a line as the reader sees it: trimmed, its first comment removed, trimmed again.
// Only the first comment counts; a "%" without a partner comments out the rest of the line.
// The rest borrows the line from the line list; only a comment in the middle of a line,
// which joins the text around it, needs a copy.
void LoadCleanLine(TLineRest& rest, std::string_view line) {
    const char* lineStart = line.data();
    line = Trimmed(line);
    const std::size_t open = line.find('%');
    if (open == std::string_view::npos) {
        rest.Borrow(line, lineStart);
        return;
    }
    const std::size_t close = line.find('%', open + 1);
    const std::string_view before = line.substr(0, open);
    const std::string_view after =
        close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
    if (Trimmed(after).empty()) {
        rest.Borrow(before, lineStart);
    } else if (before.empty()) {
        rest.Borrow(after, lineStart);
    } else {
        rest.Join(before, after, lineStart);
    }
    rest.Trim();
}

// Loads the next non-empty line into LineRest[f], or sets FileExhausted[f].
void NextLine(TAnalysisState& state, int f) {
    TLineRest& rest = state.LineRest[f];
    const TLineList& lines = state.FileLines[f];
    do {
        // Saturating: past the end every attempt still counts, but never overflows.
        if (state.LineIndex[f] < INT_MAX)
            ++state.LineIndex[f];
        const int index = state.LineIndex[f];
        if (index >= 0 && static_cast<std::size_t>(index) < lines.Count()) {
            LoadCleanLine(rest, lines.Line(static_cast<std::size_t>(index)));
        } else {
            state.FileExhausted[f] = true;
            rest.Clear();
        }
    } while (!state.FileExhausted[f] && rest.Empty());
}

// What a taken word is for, and so how long it must stay readable: the token a call
// returns, until the next token; a word passed over, only until the next word is taken.
enum TWordUse { TokenWord = 0, PassedWord = 1 };

// Takes the next word, as a view into the line list's text or (a line joined round a
// comment) into a copy held for its use. Taking the last word of a line loads the next
// non-empty line at once, so the look-ahead always sees the next word and the end of the
// file is known inside the call that consumes the file's last word.
std::string_view TakeWord(TAnalysisState& state, int f, TWordUse use = PassedWord) {
    TLineRest& rest = state.LineRest[f];
    const std::string_view view = rest.View();
    std::size_t space = static_cast<std::size_t>(
        scan::FindSpace(view.data(), view.data() + view.size()) - view.data());
    if (space == view.size())
        space = std::string_view::npos;
    std::string_view word = space == std::string_view::npos ? view : view.substr(0, space);
    if (rest.OwnsText())
        word = rest.Hold(word, use);
    if (space == std::string_view::npos) {
        rest.Clear();
        NextLine(state, f);
    } else {
        rest.Advance(space + 1);
        rest.Trim();
    }
    return word;
}

// A ";" or "/" that begins the next word ends the segment or session. A word that is only
// the separator is taken whole; otherwise just the separator goes and the rest of the word
// stays to be read as a token of its own, so no event is lost.
void TakeSeparator(TAnalysisState& state, int f) {
    TLineRest& rest = state.LineRest[f];
    if (rest.Size() == 1 || rest.View()[1] == ' ')
        TakeWord(state, f);
    else
        rest.Advance(1);
}

// Passes over a starred part: everything up to and including the next ";", across lines.
void SkipStarredPart(TAnalysisState& state, int f) {
    while (true) {
        TLineRest& rest = state.LineRest[f];
        const std::size_t semicolon = rest.View().find(';');
        if (semicolon != std::string_view::npos) {
            rest.Advance(semicolon + 1);
            break;
        }
        if (state.FileExhausted[f])
            break;
        NextLine(state, f);
    }
    state.InDataPart[f] = true;
}

void ApplyDeclarationRules(TAnalysisState& state, int f, std::string_view& word) {
    if (StartsWith(word, '('))
        word.remove_prefix(1);
    if (EndsWith(word, ')'))
        word.remove_suffix(1);
    if (EndsWith(word, ';')) {
        word.remove_suffix(1);
        state.InDataPart[f] = true;
    }
    TLineRest& rest = state.LineRest[f];
    if (rest.StartsWith('*')) {
        SkipStarredPart(state, f);
    } else if (rest.StartsWith(';')) {
        rest.Advance(1);
        state.InDataPart[f] = true;
    }
}

// Where the next word begins; the rest must not be empty.
TTextPlace NextWordPlace(const TAnalysisState& state, int f) {
    return {state.LineIndex[f], state.LineRest[f].LineOffset()};
}

// Takes a word that begins with "," and drops it.
void DropCommaWord(TAnalysisState& state, int f) {
    if (state.ReaderWatch == nullptr) {
        TakeWord(state, f);
        return;
    }
    const TTextPlace place = NextWordPlace(state, f);
    state.ReaderWatch->CommaWordDropped(f, place, TakeWord(state, f));
}

// Reads a session label that begins with word; returns the word that follows it (or the
// one after that, when the first begins with ","), whose place becomes the token's.
std::string_view ReadLabel(TAnalysisState& state, int f, std::string_view word) {
    const TTextPlace start = state.TokenPlace[f];
    int lastLine = start.Line;
    std::string label(word);
    bool closed = EndsWith(word, '>');
    while (!closed && !state.FileExhausted[f]) {
        lastLine = state.LineIndex[f];
        const std::string_view next = TakeWord(state, f);
        label += ' ';
        label += next;
        closed = EndsWith(next, '>');
    }
    state.SessionLabel[f] = std::move(label);
    if (state.ReaderWatch != nullptr)
        state.ReaderWatch->LabelRead(f, start, closed && lastLine == start.Line);
    if (state.LineRest[f].StartsWith(','))
        DropCommaWord(state, f);
    if (state.RecordTokenPlaces && !state.LineRest[f].Empty())
        state.TokenPlace[f] = NextWordPlace(state, f);
    return TakeWord(state, f, TokenWord);
}

void ApplyDataRules(TAnalysisState& state, int f, std::string_view& word) {
    if (EndsWith(word, '/')) {
        word.remove_suffix(1);
        state.SessionEnded[f] = true;
        return;
    }
    if (EndsWith(word, ';')) {
        word.remove_suffix(1);
        state.SegmentEnded[f] = true;
        return;
    }
    if (state.LineRest[f].StartsWith(';')) {
        TakeSeparator(state, f);
        state.SegmentEnded[f] = true;
        return;
    }
    if (StartsWith(word, '<'))
        word = ReadLabel(state, f, word);
    if (state.LineRest[f].StartsWith(','))
        DropCommaWord(state, f);
    if (state.LineRest[f].StartsWith('(')) {
        bool closed = false;
        do {
            closed = EndsWith(TakeWord(state, f), ')');
        } while (!closed && !state.FileExhausted[f]);
        if (state.ReaderWatch != nullptr)
            state.ReaderWatch->GroupDropped(f);
    }
    if (state.LineRest[f].StartsWith('/')) {
        TakeSeparator(state, f);
        state.SessionEnded[f] = true;
    }
}

} // namespace

void ResetReader(TAnalysisState& state, int f, bool startInDataPart) {
    state.InDataPart[f] = startInDataPart;
    state.SegmentEnded[f] = false;
    state.SessionEnded[f] = false;
    state.FileExhausted[f] = false;
    state.LineRest[f].Clear();
    state.LineIndex[f] = -1;
}

void PutReaderAtEnd(TAnalysisState& state, int f, int lastLineIndex) {
    ResetReader(state, f, true);
    state.FileExhausted[f] = true;
    state.LineIndex[f] = lastLineIndex;
}

void ReplaySessionLabel(TAnalysisState& state, int f, const std::string& label) {
    state.SessionLabel[f] = label;
}

std::string_view ReadTokenViewInFull(TAnalysisState& state, int f) {
    if (state.LineRest[f].Empty())
        NextLine(state, f);
    if (state.FileExhausted[f])
        return {};
    if (state.RecordTokenPlaces)
        state.TokenPlace[f] = NextWordPlace(state, f);
    std::string_view word = TakeWord(state, f, TokenWord);
    if (state.InDataPart[f])
        ApplyDataRules(state, f, word);
    else
        ApplyDeclarationRules(state, f, word);
    return word;
}

std::string ReadToken(TAnalysisState& state, int f) {
    return std::string(ReadTokenView(state, f));
}

int CodeIndex(const TAnalysisState& state, std::string_view token) {
    const std::size_t rows = std::min<std::size_t>(
        state.CodeTable.size(), static_cast<std::size_t>(std::max(state.CodeCount, 0)));
    for (std::size_t row = 0; row < rows; ++row) {
        if (state.CodeTable[row].Code == token)
            return static_cast<int>(row) + 1;
    }
    return 0;
}

} // namespace varnik
