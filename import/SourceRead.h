#pragma once
// What reading one kind of source gives: its sessions, the codes it declares or uses, and
// every problem found, each located.

#include "core/state/TimedEvents.h"
#include "core/state/TimedTeam.h"
#include "import/ImportSources.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {

struct TSourceRead {
    std::vector<TTimedSession> Sessions;
    std::vector<TTimedTeamSession> TeamSessions; // sessions of three or more observers
    std::vector<std::string> Codes;
    std::vector<TImportProblem> Problems;

    int Errors = 0;

    void Error(const std::string& file, int line, std::string path, std::string message) {
        ++Errors;
        Problems.push_back({file, line, std::move(path), TSeverity::Error, std::move(message)});
    }
    void Warning(const std::string& file, int line, std::string path, std::string message) {
        Problems.push_back({file, line, std::move(path), TSeverity::Warning, std::move(message)});
    }
    bool HasErrors() const { return Errors > 0; }
};

// A source file's name and its text, for sources read together (two ELAN files, two
// BORIS exports).
struct TNamedText {
    std::string File;
    std::string Text;
};

// A file's text whole, without a UTF-8 byte-order mark. Throws FileError naming the file and
// the system's reason.
std::string ReadSourceText(const std::string& path);

// Every session's events in order of onset (stable: events at one time keep the source's
// order), as the recording tools themselves show them.
void SortByOnset(std::vector<TTimedSession>& sessions);
void SortByOnset(std::vector<TTimedTeamSession>& sessions);

// The first of names given twice, to refuse a team that would compare an observer with
// itself; empty when each is given once.
std::string RepeatedName(const std::vector<std::string>& names);

// Adds code to codes when it is not there yet.
void AddCode(std::vector<std::string>& codes, const std::string& code);

// "'text'" for a message, with what cannot be shown escaped.
std::string InQuotes(std::string_view text);

// text without the blanks, tabs and line ends around it: a code or a name as the tools mean it.
std::string_view TrimmedBlanks(std::string_view text);

} // namespace varnik::sources
