/*
 * Holds what the source formats share: the default answer that a format cannot tell a near miss,
 * the reading of standalone sources, and the wording for missing columns. Read hands each source's
 * result to AppendRead, which moves problems and sessions to the end of the joint result and
 * merges codes through AddCode.
 */
#include "import/SourceFormat.h"

namespace varnik::sources {

std::optional<TNearMiss> TSourceFormat::NearMiss(std::string_view, std::string_view) const {
    return std::nullopt;
}

TSourceRead TStandaloneSourceFormat::Read(const std::vector<TNamedText>& sources,
                                          const TImportSelectors& selectors) const {
    TSourceRead read;
    for (const TNamedText& source : sources)
        AppendRead(read, ReadOne(source, selectors));
    return read;
}

// more is left with moved-from entries, so the caller must not use it afterwards.
void AppendRead(TSourceRead& read, TSourceRead&& more) {
    read.Errors += more.Errors;
    for (TImportProblem& problem : more.Problems)
        read.Problems.push_back(std::move(problem));
    for (const std::string& code : more.Codes)
        AddCode(read.Codes, code);
    for (TTimedSession& session : more.Sessions)
        read.Sessions.push_back(std::move(session));
    for (TTimedTeamSession& session : more.TeamSessions)
        read.TeamSessions.push_back(std::move(session));
}

TNearMiss MissingColumns(const std::vector<std::string>& names, std::string_view why) {
    std::string list = names.size() == 1 ? "column " : "columns ";
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + Quoted(names[i]);
    return {names.size(), "the header has no " + list + " (" + std::string(why) + ")"};
}

} // namespace varnik::sources
