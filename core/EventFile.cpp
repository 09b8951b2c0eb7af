#include "EventFile.h"

#include "Errors.h"
#include "TokenReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace varnik {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void ThrowReadError(const std::string& path, int error) {
    throw FileError("Cannot open file \"" + path + "\". " + std::strerror(error));
}

bool IsEventType(const std::string& token) {
    return !token.empty() && (token.front() == 'E' || token.front() == 'e');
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

    const bool isEventFile = IsEventType(ReadToken(state, f));
    if (places != nullptr)
        places->EventType = state.TokenPlace[f];
    while (isEventFile && !state.InDataPart[f] && !state.FileExhausted[f]) {
        codes.push_back(ReadToken(state, f));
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
    // The rest points into the lines it is about to join; it keeps a copy of its own.
    state.LineRest[f].Own();
    TLineList& fileLines = state.FileLines[f];
    fileLines.RemoveFirst(static_cast<std::size_t>(state.LineIndex[f]) + 1);
    if (!state.LineRest[f].Empty())
        fileLines.InsertFirst(state.LineRest[f].View());
    return true;
}

} // namespace

std::string NotEventFileMessage(int f) {
    return std::string(f == 1 ? "1st" : "2nd") + " file is not an Event sequential data file";
}

TLineList LoadEventLines(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        ThrowReadError(path, errno);
    std::string text;
    char buffer[1 << 16];
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, got);
        if (got < sizeof buffer) {
            if (std::ferror(file.get()))
                ThrowReadError(path, errno ? errno : EIO);
            break;
        }
    }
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
