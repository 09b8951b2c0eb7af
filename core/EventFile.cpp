#include "EventFile.h"

#include "Errors.h"
#include "SystemFiles.h"
#include "TokenReader.h"

#include <cstring>
#include <istream>

namespace varnik {
namespace {

[[noreturn]] void ThrowReadError(const std::string& path, const std::string& reason) {
    throw FileError("Cannot open file \"" + path + "\". " + reason);
}

bool IsEventType(const std::string& token) {
    return !token.empty() && (token.front() == 'E' || token.front() == 'e');
}

// Moves the unread rest of the last declaration line into lines as its new line 0. Text
// borrowed from the lines stays where it is; text of the rest's own is handed over.
void KeepRestAsFirstLine(TLineRest& rest, TLineList& lines) {
    if (rest.Empty())
        return;
    if (rest.OwnsText())
        lines.InsertFirstOwned(rest.TakeText());
    else
        lines.InsertFirst(rest.View());
}

} // namespace

std::string NotEventFileMessage(int f) {
    return std::string(f == 1 ? "1st" : "2nd") + " file is not an Event sequential data file";
}

TLineList LoadEventLines(const std::string& path) {
    std::string text;
    const TFileRead read = ReadRegularFile(path, text);
    if (!read.Regular)
        ThrowReadError(path, "Not a regular file");
    if (read.Error != 0)
        ThrowReadError(path, std::strerror(read.Error));
    return TLineList::FromText(std::move(text));
}

TLineList ReadEventLines(std::istream& in, const std::string& name) {
    std::string text;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        ThrowReadError(name, "Input/output error");
    return TLineList::FromText(std::move(text));
}

TStepOutcome OpenEventFile(TAnalysisState& state, int f, TLineList lines) {
    state.FileLines[f] = std::move(lines);
    ResetReader(state, f, false);
    std::vector<std::string>& codes = state.CodeLists[f];
    codes.clear();

    const bool isEventFile = IsEventType(ReadToken(state, f));
    // A 26th code is already beyond the limit, and the check after the second file stops
    // with the range error; a longer declaration is neither collected nor read further.
    const std::size_t collectUpTo = MaxCodes + 1;
    while (isEventFile && !state.InDataPart[f] && !state.FileExhausted[f] &&
           codes.size() < collectUpTo)
        codes.push_back(ReadToken(state, f));
    if (!isEventFile)
        return TStepOutcome::Reject(NotEventFileMessage(f));

    TLineList& fileLines = state.FileLines[f];
    fileLines.RemoveFirst(static_cast<std::size_t>(state.LineIndex[f]) + 1);
    KeepRestAsFirstLine(state.LineRest[f], fileLines);
    return TStepOutcome::Accept();
}

} // namespace varnik
