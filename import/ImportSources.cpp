#include "import/ImportSources.h"

#include "core/base/Errors.h"
#include "import/SourceFormat.h"
#include "import/SourceRead.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace varnik::sources {
namespace {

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

// Each source through the format that claims it. Sources of a format that reads them
// together wait for the end, and then go in the registry's order.
void ReadEverySource(const std::vector<std::string>& sources, const TImportSelectors& selectors,
                     TImportResult& result) {
    const std::vector<const TSourceFormat*>& formats = SourceFormats();
    std::vector<std::vector<TNamedText>> together(formats.size());
    for (const std::string& source : sources) {
        std::string text;
        try {
            text = ReadSourceText(source);
        } catch (const FileError& error) {
            result.Problems.push_back({source, 0, {}, TSeverity::Error, error.what()});
            continue;
        }
        const TSourceFormat* format = DetectFormat(source, text);
        if (!format) {
            result.Problems.push_back(
                {source, 1, {}, TSeverity::Error, UnknownSourceMessage(source, text)});
        } else if (format->ReadsSourcesTogether()) {
            const auto at = std::find(formats.begin(), formats.end(), format) - formats.begin();
            together[static_cast<std::size_t>(at)].push_back({source, std::move(text)});
        } else {
            Merge(format->Read({{source, std::move(text)}}, selectors), result);
        }
    }
    for (std::size_t at = 0; at < formats.size(); ++at) {
        if (!together[at].empty())
            Merge(formats[at]->Read(together[at], selectors), result);
    }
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
    ReadEverySource(sources, selectors, result);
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
