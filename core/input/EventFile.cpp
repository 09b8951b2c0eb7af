#include "core/input/EventFile.h"

#include "core/base/Errors.h"
#include "core/input/TokenReader.h"
#include "core/io/WholeFile.h"

#include <cstring>
#include <istream>
#include <limits>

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

// Reads the declaration part; the rest as OpenEventFile says. Places are kept when asked for.
bool ReadDeclarationPart(TAnalysisState& state, int f, TLineList lines,
                         TDeclarationPlaces* places) {
    state.Kept.Clear(); // whatever the check pass kept was read from the files replaced now
    state.FileLines[f] = std::move(lines);
    ResetReader(state, f, false);
    state.TokenPlace[f] = {};
    const bool recorded = state.RecordTokenPlaces;
    state.RecordTokenPlaces = places != nullptr;
    std::vector<std::string>& codes = state.CodeLists[f];
    codes.clear();
    TDeclaredCodes& declared = state.CodeLists.Declared(f);
    declared = {};

    const bool isEventFile = IsEventType(ReadToken(state, f));
    if (places != nullptr)
        places->EventType = state.TokenPlace[f];
    // On the input road a 26th code is already beyond the limit: the codes after it are only
    // counted, not kept, so a declaration of millions of codes is never sorted or tabled.
    // A report of places keeps every code.
    const std::size_t keepUpTo =
        places != nullptr ? std::numeric_limits<std::size_t>::max() : MaxCodes + 1;
    while (isEventFile && !state.InDataPart[f] && !state.FileExhausted[f]) {
        std::string code = ReadToken(state, f);
        declared.Add(code);
        if (codes.size() < keepUpTo)
            codes.push_back(std::move(code));
        if (places != nullptr)
            places->Codes.push_back(state.TokenPlace[f]);
    }
    state.RecordTokenPlaces = recorded;
    if (!isEventFile)
        return false;

    if (places != nullptr) {
        places->DataFirstLine = state.LineIndex[f];
        places->DataLineZeroIsRest = !state.LineRest[f].Empty();
        if (places->DataLineZeroIsRest)
            places->RestMap = state.LineRest[f].Map();
    }
    TLineList& fileLines = state.FileLines[f];
    fileLines.RemoveFirst(static_cast<std::size_t>(state.LineIndex[f]) + 1);
    KeepRestAsFirstLine(state.LineRest[f], fileLines);
    return true;
}

} // namespace

std::string NotEventFileMessage(int f) {
    return std::string(f == 1 ? "1st" : "2nd") + " file is not an Event sequential data file";
}

TLineList LoadEventLines(const std::string& path) {
    TFileBytes bytes = ReadInputFile(path);
    return TLineList::FromBuffer(std::move(bytes.Data), bytes.Size);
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
    if (!ReadDeclarationPart(state, f, std::move(lines), nullptr))
        return TStepOutcome::Reject(NotEventFileMessage(f));
    return TStepOutcome::Accept();
}

TStepOutcome OpenEventFile(TAnalysisState& state, int f, TLineList lines,
                           TDeclarationPlaces& places) {
    places = {};
    if (!ReadDeclarationPart(state, f, std::move(lines), &places))
        return TStepOutcome::Reject(NotEventFileMessage(f));
    return TStepOutcome::Accept();
}

TTextPlace TDeclarationPlaces::InFile(TTextPlace dataPlace) const {
    if (!dataPlace.Known())
        return dataPlace;
    if (!DataLineZeroIsRest)
        return {DataFirstLine + 1 + dataPlace.Line, dataPlace.Offset};
    if (dataPlace.Line == 0)
        return {DataFirstLine, RestMap(dataPlace.Offset)};
    return {DataFirstLine + dataPlace.Line, dataPlace.Offset};
}

} // namespace varnik
