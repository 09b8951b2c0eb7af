#include "import/ImportSources.h"

#include "core/base/Errors.h"
#include "import/BorisProject.h"
#include "import/BorisTable.h"
#include "import/ElanFile.h"
#include "import/SourceRead.h"
#include "import/TableText.h"
#include "import/TidyTable.h"

#include <algorithm>

namespace varnik::sources {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool LooksLikeElan(std::string_view path, std::string_view text) {
    return EndsWith(path, ".eaf") || EndsWith(path, ".EAF") ||
           text.substr(0, 4096).find("<ANNOTATION_DOCUMENT") != std::string_view::npos;
}

// A table of neither kind: the columns the nearer kind still lacks, or what each needs.
std::string UnknownTableMessage(std::string_view text, char delimiter) {
    const std::vector<std::string> tidyMissing = MissingTidyColumns(text, delimiter);
    const std::vector<std::string> borisMissing = MissingBorisColumns(text, delimiter);
    auto listed = [](const std::vector<std::string>& names) {
        std::string list = names.size() == 1 ? "column " : "columns ";
        for (std::size_t i = 0; i < names.size(); ++i)
            list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + Quoted(names[i]);
        return list;
    };
    if (tidyMissing.size() < 4 && tidyMissing.size() <= borisMissing.size())
        return "the header has no " + listed(tidyMissing) +
               " (a tidy table needs session, observer, onset and code; segment and offset are "
               "optional)";
    if (borisMissing.size() < 4)
        return "the header has no " + listed(borisMissing) + " (a BORIS export needs " +
               BorisTableColumns + ")";
    return "not a source that can be imported: a tidy table needs the columns session, "
           "observer, onset and code; a BORIS export needs " +
           std::string(BorisTableColumns) +
           "; a BORIS project is JSON with \"observations\"; an ELAN file is .eaf";
}

void Merge(TSourceRead&& read, TImportResult& result) {
    for (TImportProblem& problem : read.Problems)
        result.Problems.push_back(std::move(problem));
    for (const std::string& code : read.Codes)
        AddCode(result.Study.Codes, code);
    for (TTimedSession& session : read.Sessions)
        result.Study.Sessions.push_back(std::move(session));
}

void CheckSelectors(const TImportSelectors& selectors, TImportResult& result) {
    auto refuse = [&result](std::string message) {
        result.Problems.push_back({{}, 0, {}, TSeverity::Error, std::move(message)});
    };
    if (selectors.PairBy == TPairBy::Media && !selectors.Observations.empty())
        refuse("--pair-by and --observation do not go together");
    if (!selectors.Observers.empty() && selectors.Observers.size() != 2)
        refuse("name two observers with --observer, not " +
               std::to_string(selectors.Observers.size()));
    if (selectors.Tiers.size() > 2)
        refuse("name one or two tiers with --tier, not " + std::to_string(selectors.Tiers.size()));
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
    std::vector<TNamedText> elan, borisTables;
    for (const std::string& source : sources) {
        std::string text;
        try {
            text = ReadSourceText(source);
        } catch (const FileError& error) {
            result.Problems.push_back({source, 0, {}, TSeverity::Error, error.what()});
            continue;
        }
        if (LooksLikeElan(source, text)) {
            elan.push_back({source, std::move(text)});
        } else if (LooksLikeBorisProject(source, text)) {
            Merge(ReadBorisProject(source, text, selectors), result);
        } else {
            const char delimiter = DelimiterOf(source, text);
            if (LooksLikeTidyTable(text, delimiter))
                Merge(ReadTidyTable(source, text, delimiter, selectors.Observers), result);
            else if (LooksLikeBorisTable(text, delimiter))
                borisTables.push_back({source, std::move(text)});
            else
                result.Problems.push_back(
                    {source, 1, {}, TSeverity::Error, UnknownTableMessage(text, delimiter)});
        }
    }
    if (!elan.empty())
        Merge(ReadElanFiles(elan, selectors.Tiers), result);
    if (!borisTables.empty())
        Merge(ReadBorisTables(borisTables, selectors), result);
    if (result.HasErrors())
        result.Study = {};
    return result;
}

} // namespace varnik::sources
