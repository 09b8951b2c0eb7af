#include "TokenReader.h"

#include "ReaderWatch.h"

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

// Takes the next word. Taking the last word of a line loads the next non-empty line at
// once, so the look-ahead always sees the next word and the end of the file is known
// inside the call that consumes the file's last word.
std::string TakeWord(TAnalysisState& state, int f) {
    TLineRest& rest = state.LineRest[f];
    const std::string_view view = rest.View();
    const std::size_t space = view.find(' ');
    if (space == std::string_view::npos) {
        std::string word(view);
        rest.Clear();
        NextLine(state, f);
        return word;
    }
    std::string word(view.substr(0, space));
    rest.Advance(space + 1);
    rest.Trim();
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

void ApplyDeclarationRules(TAnalysisState& state, int f, std::string& word) {
    if (StartsWith(word, '('))
        word.erase(0, 1);
    if (EndsWith(word, ')'))
        word.pop_back();
    if (EndsWith(word, ';')) {
        word.pop_back();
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
    const std::string word = TakeWord(state, f);
    state.ReaderWatch->CommaWordDropped(f, place, word);
}

// Reads a session label that begins with word; returns the word that follows it (or the
// one after that, when the first begins with ","), whose place becomes the token's.
std::string ReadLabel(TAnalysisState& state, int f, const std::string& word) {
    const TTextPlace start = state.TokenPlace[f];
    int lastLine = start.Line;
    std::string label = word;
    std::string last = word;
    while (!EndsWith(last, '>') && !state.FileExhausted[f]) {
        lastLine = state.LineIndex[f];
        last = TakeWord(state, f);
        label += ' ';
        label += last;
    }
    state.SessionLabel[f] = std::move(label);
    if (state.ReaderWatch != nullptr)
        state.ReaderWatch->LabelRead(f, start, EndsWith(last, '>') && lastLine == start.Line);
    if (state.LineRest[f].StartsWith(','))
        DropCommaWord(state, f);
    if (state.RecordTokenPlaces && !state.LineRest[f].Empty())
        state.TokenPlace[f] = NextWordPlace(state, f);
    return TakeWord(state, f);
}

void ApplyDataRules(TAnalysisState& state, int f, std::string& word) {
    if (EndsWith(word, '/')) {
        word.pop_back();
        state.SessionEnded[f] = true;
        return;
    }
    if (EndsWith(word, ';')) {
        word.pop_back();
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
        std::string dropped;
        do {
            dropped = TakeWord(state, f);
        } while (!EndsWith(dropped, ')') && !state.FileExhausted[f]);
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

std::string ReadToken(TAnalysisState& state, int f) {
    if (state.LineRest[f].Empty())
        NextLine(state, f);
    if (state.FileExhausted[f])
        return {};
    if (state.RecordTokenPlaces)
        state.TokenPlace[f] = NextWordPlace(state, f);
    std::string word = TakeWord(state, f);
    if (state.InDataPart[f])
        ApplyDataRules(state, f, word);
    else
        ApplyDeclarationRules(state, f, word);
    return word;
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
