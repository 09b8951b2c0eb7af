#include "import/SourceRead.h"

#include "core/base/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace varnik::import {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string ReadSourceText(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    auto fail = [&path](int error) {
        return FileError("Cannot open file \"" + path + "\". " + std::strerror(error));
    };
    if (!file)
        throw fail(errno);
    std::string text;
    // One allocation of the file's size where the size is known, so a large file costs
    // its own size and no more while it is read.
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        if (size > 0)
            text.reserve(static_cast<std::size_t>(size));
        std::rewind(file.get());
    }
    char buffer[1 << 16];
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, got);
        if (got < sizeof buffer) {
            if (std::ferror(file.get()))
                throw fail(errno ? errno : EIO);
            break;
        }
    }
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return text;
}

void SortByOnset(std::vector<TTimedSession>& sessions) {
    for (TTimedSession& session : sessions) {
        for (std::vector<TTimedEvent>& events : session.Events)
            std::stable_sort(
                events.begin(), events.end(),
                [](const TTimedEvent& a, const TTimedEvent& b) { return a.Onset < b.Onset; });
    }
}

void AddCode(std::vector<std::string>& codes, const std::string& code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
}

std::string InQuotes(std::string_view text) {
    return Quoted(text);
}

} // namespace varnik::import
