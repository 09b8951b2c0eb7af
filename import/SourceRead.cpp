#include "import/SourceRead.h"

#include "core/base/Errors.h"
#include "core/io/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace varnik::sources {
std::string ReadSourceText(const std::string& path) {
    std::string text = ReadWholeFile(path);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return text;
}

namespace {

template <class TSession> void SortSessionsByOnset(std::vector<TSession>& sessions) {
    for (TSession& session : sessions) {
        for (std::vector<TTimedEvent>& events : session.Events)
            std::stable_sort(
                events.begin(), events.end(),
                [](const TTimedEvent& a, const TTimedEvent& b) { return a.Onset < b.Onset; });
    }
}

} // namespace

void SortByOnset(std::vector<TTimedSession>& sessions) {
    SortSessionsByOnset(sessions);
}

void SortByOnset(std::vector<TTimedTeamSession>& sessions) {
    SortSessionsByOnset(sessions);
}

std::string RepeatedName(const std::vector<std::string>& names) {
    for (auto at = names.begin(); at != names.end(); ++at) {
        if (std::find(names.begin(), at, *at) != at)
            return *at;
    }
    return {};
}

void AddCode(std::vector<std::string>& codes, const std::string& code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
}

std::string_view TrimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string InQuotes(std::string_view text) {
    return Quoted(text);
}

} // namespace varnik::sources
