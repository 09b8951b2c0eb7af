#include "import/ImportSources.h"

#include "core/base/Errors.h"
#include "import/BorisProject.h"
#include "import/BorisTable.h"
#include "import/DatavyuFile.h"
#include "import/ElanFile.h"
#include "import/PraatTextGrid.h"
#include "import/SourceContainers.h"
#include "import/SourceRead.h"
#include "import/TableText.h"
#include "import/TidyTable.h"

#include <CLI/CLI.hpp>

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
    if (selectors.StateEvents != "start" && selectors.StateEvents != "start-stop")
        refuse("--state-events takes start or start-stop, not " + Quoted(selectors.StateEvents));
    if (!selectors.PairBy.empty() && selectors.PairBy != "media")
        refuse("--pair-by takes media, not " + Quoted(selectors.PairBy));
    if (!selectors.PairBy.empty() && !selectors.Observations.empty())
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
    if (!line.empty() && problem.Line > 0)
        line += ":" + std::to_string(problem.Line);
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
    std::vector<TNamedText> elan, borisTables, textGrids, datavyu;
    for (const std::string& source : sources) {
        std::string text;
        try {
            text = UnpackedSourceText(source, ReadSourceText(source));
        } catch (const FileError& error) {
            result.Problems.push_back({source, 0, {}, TSeverity::Error, error.what()});
            continue;
        }
        if (LooksLikeElan(source, text)) {
            elan.push_back({source, std::move(text)});
        } else if (LooksLikePraatTextGrid(text)) {
            textGrids.push_back({source, std::move(text)});
        } else if (LooksLikeDatavyu(text)) {
            datavyu.push_back({source, std::move(text)});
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
    if (!textGrids.empty())
        Merge(ReadPraatTextGrids(textGrids, selectors.Tiers), result);
    if (!datavyu.empty())
        Merge(ReadDatavyuFiles(datavyu, selectors.Tiers), result);
    if (result.HasErrors())
        result.Study = {};
    return result;
}

void AddSelectorOptions(CLI::App& app, TImportSelectors& selectors) {
    app.add_option("--observation", selectors.Observations,
                   "BORIS: an observation to compare, by id (give two)")
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--pair-by", selectors.PairBy,
                   "BORIS: 'media' compares every two observations of one media file");
    app.add_option("--subject", selectors.Subject, "BORIS: only this subject's events");
    app.add_option("--state-events", selectors.StateEvents,
                   "BORIS: state events by their 'start', or 'start-stop' for the stops too")
        ->check(CLI::IsMember({"start", "start-stop"}));
    app.add_flag("--with-modifiers", selectors.WithModifiers,
                 "BORIS: append the modifiers to the code (Groom|hand)");
    app.add_option("--tier", selectors.Tiers,
                   "ELAN: a tier to compare (two of one file, or one of two files)")
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--observer", selectors.Observers,
                   "tidy table: an observer to compare (give two)")
        ->allow_extra_args(false)
        ->take_all();
}

} // namespace varnik::sources
