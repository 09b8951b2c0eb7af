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
    state.Kept.Clear(); // whatever the check pass kept was read from the files replaced now
    state.FileLines[f] = std::move(lines);
    ResetReader(state, f, false);
    std::vector<std::string>& codes = state.CodeLists[f];
    codes.clear();

    const bool isEventFile = IsEventType(ReadToken(state, f));
    while (isEventFile && !state.InDataPart[f] && !state.FileExhausted[f])
        codes.push_back(ReadToken(state, f));
    if (!isEventFile)
        return TStepOutcome::Reject(NotEventFileMessage(f));

    // The rest points into the lines it is about to join; it keeps a copy of its own.
    state.LineRest[f].Own();
    TLineList& fileLines = state.FileLines[f];
    fileLines.RemoveFirst(static_cast<std::size_t>(state.LineIndex[f]) + 1);
    if (!state.LineRest[f].Empty())
        fileLines.InsertFirst(state.LineRest[f].View());
    return TStepOutcome::Accept();
}

} // namespace varnik
