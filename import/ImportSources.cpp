/*
 * Turns a list of source paths into one study, or into the problems that prevented it. The
 * selectors are checked before a file is opened; then each source is unpacked, claimed by a format
 * and read, and what a read yields is merged into one shared result. The team check comes last
 * because it needs all sessions gathered. Problems pile up in that result on the way, and an error
 * among them leaves both studies empty, so a caller gets no partial import.
 */
#include "import/ImportSources.h"

#include "core/base/Errors.h"
#include "import/NamesInMessages.h"
#include "import/SourceContainers.h"
#include "import/SourceFormat.h"
#include "import/SourceRead.h"

#include <algorithm>

namespace varnik::sources {
namespace {

// Codes go through AddCode, while sessions are appended without a look for equal names. The codes
// of team sessions land in Study too, until MakeTeam moves them.
void Merge(TSourceRead&& read, TImportResult& result) {
    for (TImportProblem& problem : read.Problems)
        result.Problems.push_back(std::move(problem));
    for (const std::string& code : read.Codes)
        AddCode(result.Study.Codes, code);
    for (TTimedSession& session : read.Sessions)
        result.Study.Sessions.push_back(std::move(session));
    for (TTimedTeamSession& session : read.TeamSessions)
        result.Team.Sessions.push_back(std::move(session));
}

// For a problem of the request or of the sources as a whole: with no file or path, its printed
// line begins with the severity.
void Refuse(TImportResult& result, std::string message) {
    result.Problems.push_back({{}, 0, {}, TSeverity::Error, std::move(message)});
}

// A team study is one team throughout: every session of the same observers, and no session
// of a pair beside them.
void MakeTeam(TImportResult& result) {
    if (result.Team.Sessions.empty())
        return;
    if (!result.Study.Sessions.empty()) {
        Refuse(result, "the sources hold sessions of two observers and sessions of " +
                           std::to_string(result.Team.Sessions.front().ObserverNames.size()) +
                           "; import a team's sources apart from a pair's");
        return;
    }
    // The first session sets the team. The comparison below minds the order as well: A, B, C
    // against B, A, C is refused.
    result.Team.Observers = result.Team.Sessions.front().ObserverNames;
    for (const TTimedTeamSession& session : result.Team.Sessions) {
        if (session.ObserverNames != result.Team.Observers) {
            Refuse(result, "session " + InQuotes(session.Name) + " has the observers " +
                               QuotedNames(session.ObserverNames) + ", not the team's " +
                               QuotedNames(result.Team.Observers));
            return;
        }
    }
    result.Team.Codes = std::move(result.Study.Codes);
    // A moved-from object has no promised content, and Study must be empty beside a team.
    result.Study.Codes.clear();
}

// Observers may be none or two; three or more pass only with Teams set, and a single one is
// refused either way.
void CheckSelectors(const TImportSelectors& selectors, TImportResult& result) {
    if (selectors.PairBy == TPairBy::Media && !selectors.Observations.empty())
        Refuse(result, "--pair-by and --observation do not go together");
    const bool team = selectors.Teams && selectors.Observers.size() > 2;
    if (!selectors.Observers.empty() && selectors.Observers.size() != 2 && !team)
        Refuse(result, "name two observers with --observer, not " +
                           std::to_string(selectors.Observers.size()));
    if (selectors.Tiers.size() > 2 && !selectors.Teams)
        Refuse(result,
               "name one or two tiers with --tier, not " + std::to_string(selectors.Tiers.size()));
}

// Each source through the format that claims it. Sources of a format that reads them
// together wait for the end, and then go in the registry's order.
void ReadEverySource(const std::vector<std::string>& sources, const TImportSelectors& selectors,
                     TImportResult& result) {
    const std::vector<const TSourceFormat*>& formats = SourceFormats();
    // One waiting list per format, at the format's own index in the registry.
    std::vector<std::vector<TNamedText>> together(formats.size());
    for (const std::string& source : sources) {
        std::string text;
        try {
            text = UnpackedSourceText(source, ReadSourceText(source));
        } catch (const FileError& error) {
            // The loop goes on after an unreadable source, so one run also tells the problems of
            // those behind it.
            result.Problems.push_back({source, 0, {}, TSeverity::Error, error.what()});
            continue;
        }
        const TSourceFormat* format = DetectFormat(source, text);
        if (!format) {
            result.Problems.push_back(
                {source, 1, {}, TSeverity::Error, UnknownSourceMessage(source, text)});
        } else if (format->ReadsSourcesTogether()) {
            // DetectFormat must return a pointer out of this same registry, or the search would
            // give an index past the end.
            const auto at = std::find(formats.begin(), formats.end(), format) - formats.begin();
            together[static_cast<std::size_t>(at)].push_back({source, std::move(text)});
        } else {
            Merge(format->Read({{source, std::move(text)}}, selectors), result);
        }
    }
    // These sessions follow those of the sources read one by one, so the order of sessions can
    // differ from the order the sources were named in.
    for (std::size_t at = 0; at < formats.size(); ++at) {
        if (!together[at].empty())
            Merge(formats[at]->Read(together[at], selectors), result);
    }
}

} // namespace

std::string ImportProblemLine(const TImportProblem& problem) {
    std::string line = problem.File;
    if (!line.empty() && problem.Line > 0) {
        // Appended apart: g++ 12 warns (-Wrestrict) about ":" + std::to_string here.
        line += ':';
        line += std::to_string(problem.Line);
    }
    if (!line.empty())
        line += ": ";
    if (!problem.Path.empty())
        line += problem.Path + ": ";
    return line + std::string(SeverityName(problem.Severity)) + ": " + problem.Message;
}

// Warnings alone leave this false, and the study is then kept.
bool TImportResult::HasErrors() const {
    return std::any_of(Problems.begin(), Problems.end(), [](const TImportProblem& problem) {
        return problem.Severity == TSeverity::Error;
    });
}

TImportResult ImportSources(const std::vector<std::string>& sources,
                            const TImportSelectors& selectors) {
    TImportResult result;
    CheckSelectors(selectors, result);
    if (sources.empty())
        result.Problems.push_back({{}, 0, {}, TSeverity::Error, "no source to import"});
    if (result.HasErrors())
        return result;
    ReadEverySource(sources, selectors, result);
    MakeTeam(result);
    // Must follow MakeTeam, which may just have added an error. Problems stay; only the content
    // goes.
    if (result.HasErrors()) {
        result.Study = {};
        result.Team = {};
    }
    return result;
}

} // namespace varnik::sources
