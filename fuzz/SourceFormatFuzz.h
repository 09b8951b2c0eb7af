#pragma once
// One source format through its interface: what it claims and reads must never throw, and
// what it reads is either refused with located errors or a study the writer and the timed
// run can use. The input is an optional selector line (FuzzSupport.h), then the format's
// files cut at Separator.

#include "fuzz/FuzzSupport.h"
#include "fuzz/SelectorLine.h"
#include "import/SourceFormat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace varnik::fuzz {

inline bool NamesOneOf(const std::string& file, const std::vector<sources::TNamedText>& files) {
    return std::any_of(files.begin(), files.end(),
                       [&](const sources::TNamedText& named) { return named.File == file; });
}

// Lines as the table readers count them: ended by CR LF, LF or CR.
inline long LinesOf(std::string_view text) {
    long lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        lines +=
            text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return lines;
}

inline void CheckProblems(const sources::TSourceRead& read,
                          const std::vector<sources::TNamedText>& files) {
    int errors = 0;
    for (const sources::TImportProblem& problem : read.Problems) {
        FUZZ_REQUIRE(!problem.Message.empty());
        FUZZ_REQUIRE(problem.File.empty() || NamesOneOf(problem.File, files));
        FUZZ_REQUIRE(problem.Line >= 0);
        if (problem.Line > 0 && !problem.File.empty()) {
            const auto& text = std::find_if(files.begin(), files.end(), [&](const auto& named) {
                                   return named.File == problem.File;
                               })->Text;
            FUZZ_REQUIRE(problem.Line <= LinesOf(text));
        }
        errors += problem.Severity == TSeverity::Error;
    }
    FUZZ_REQUIRE(errors == read.Errors);
}

// What the event file writer and the timed run rely on in a study read without errors.
inline void CheckSessions(const sources::TSourceRead& read,
                          const std::vector<sources::TNamedText>& files) {
    for (const TTimedSession& session : read.Sessions) {
        // An observer may have coded a session as empty (a BORIS observation without events).
        for (const std::vector<TTimedEvent>& events : session.Events) {
            for (std::size_t e = 0; e < events.size(); ++e) {
                const TTimedEvent& event = events[e];
                FUZZ_REQUIRE(std::isfinite(event.Onset) && event.Onset >= 0);
                FUZZ_REQUIRE(e == 0 || events[e - 1].Onset <= event.Onset);
                FUZZ_REQUIRE(!event.Offset ||
                             (std::isfinite(*event.Offset) && *event.Offset >= event.Onset));
                FUZZ_REQUIRE(std::find(read.Codes.begin(), read.Codes.end(), event.Code) !=
                             read.Codes.end());
                FUZZ_REQUIRE(NamesOneOf(event.Origin.File, files));
            }
        }
    }
}

inline void FuzzSourceFormat(const sources::TSourceFormat& format,
                             const std::vector<std::string>& names, std::string_view input) {
    const sources::TImportSelectors selectors = TakeSelectors(input);
    if (!SelectorsTaken(selectors))
        return;
    const std::vector<std::string_view> texts = SplitFiles(input, names.size());
    std::vector<sources::TNamedText> files;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        files.push_back({names[i], std::string(texts[i])});
        // Detection reads only the top of a file and must not throw on any bytes; nor may the
        // listing of what a file offers to compare.
        (void)sources::DetectFormat(names[i], texts[i]);
        (void)format.Choices(files.back());
    }
    sources::TSourceRead read;
    try {
        read = format.Read(files, selectors);
    } catch (...) {
        FUZZ_REQUIRE(!"a reader threw");
    }
    CheckProblems(read, files);
    if (!read.HasErrors())
        CheckSessions(read, files);
}

} // namespace varnik::fuzz
