#pragma once
// Turns the lines of an event file into tokens, one per call, for each of the two files
// independently. The reader keeps no state of its own: it works on the per-file members
// of the analysis state and reports segment ends, session ends and the end of the file
// through the flags there. It never raises; malformed text shows up as tokens the callers
// reject.
//
//   ResetReader(state, 1, true);
//   while (true) {
//       std::string token = ReadToken(state, 1);   // "A", "B", ... "" at the end
//       ...                                         // inspect SegmentEnded[1] etc.
//       if (state.FileExhausted[1]) break;          // every token seen exactly once
//   }

#include "core/state/AnalysisState.h"
#include "core/state/ByteScan.h"

#include <string>
#include <string_view>

namespace varnik {

// Restarts file f's reader at its first line, in the declaration part or the data part.
// Clears the three flags; keeps SessionLabel[f].
void ResetReader(TAnalysisState& state, int f, bool startInDataPart);

// Puts file f's reader where reading its data part to the end leaves it: in the data part,
// past its last line (lastLineIndex), the file exhausted, the other two flags clear. Keeps
// SessionLabel[f].
void PutReaderAtEnd(TAnalysisState& state, int f, int lastLineIndex);

// Sets SessionLabel[f] to a label this reader read earlier, where a run that replays kept
// segments passes the place the reader met it.
void ReplaySessionLabel(TAnalysisState& state, int f, const std::string& label);

// The next token of file f, or "" at the end of the file. Sets the flags of file f.
std::string ReadToken(TAnalysisState& state, int f);

// The same without a copy: a view into file f's lines (or into the reader's copy of a
// line joined round a comment), readable until the next token of file f is read or its
// lines change.
inline std::string_view ReadTokenView(TAnalysisState& state, int f);

// ReadTokenView with every rule of the reader worked through, whatever the word; what
// ReadTokenView does for a word it does not take itself.
std::string_view ReadTokenViewInFull(TAnalysisState& state, int f);

// The token's row in the code table (1..CodeCount, byte for byte, first equal row), or 0.
int CodeIndex(const TAnalysisState& state, std::string_view token);

namespace reader_detail {

// Bytes that, beginning the word after a token, ask for a data part's rules on it.
inline bool BeginsRuledWord(char c) {
    return c == ';' || c == ',' || c == '(' || c == '/';
}

// The common word of a data part, taken without the calls of the general rules: text
// borrowed from the line list, a space and another word after it on the line, no label
// opening and no rule for the word after. The result is the one the general rules give;
// any other case is left untouched (false) for them.
inline bool TakeCommonWord(TAnalysisState& state, int f, std::string_view& token) {
    TLineRest& rest = state.LineRest[f];
    if (!state.InDataPart[f] || rest.OwnsText() || state.FileExhausted[f] || rest.Empty())
        return false;
    const std::string_view view = rest.View();
    const char* const begin = view.data();
    const char* const end = begin + view.size();
    // A rest with blanks at its end is trimmed on taking a word; left to the general rules.
    if (TLineRest::IsBlank(end[-1]))
        return false;
    const char* const space = scan::FindSpace(begin, end);
    if (space == begin || space == end)
        return false;
    const char* next = space + 1;
    while (TLineRest::IsBlank(*next)) // stops at end[-1] at the latest
        ++next;
    const char last = space[-1];
    const bool endsPart = last == '/' || last == ';';
    if (!endsPart && (*begin == '<' || BeginsRuledWord(*next)))
        return false;
    if (state.RecordTokenPlaces)
        state.TokenPlace[f] = {state.LineIndex[f], rest.LineOffset()};
    token = std::string_view(begin, static_cast<std::size_t>(space - begin));
    if (endsPart) {
        token.remove_suffix(1);
        (last == '/' ? state.SessionEnded[f] : state.SegmentEnded[f]) = true;
    }
    rest.Advance(static_cast<std::size_t>(next - begin));
    return true;
}

} // namespace reader_detail

inline std::string_view ReadTokenView(TAnalysisState& state, int f) {
    std::string_view token;
    if (reader_detail::TakeCommonWord(state, f, token))
        return token;
    return ReadTokenViewInFull(state, f);
}

} // namespace varnik
