#include "core/study/TimedManifest.h"

#include "core/base/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace varnik {
namespace {

bool Has(const std::vector<std::string>& header, std::string_view name) {
    return std::find(header.begin(), header.end(), name) != header.end();
}

// The row's value in the named column; empty when the manifest has no such column.
std::string Cell(const std::vector<std::string>& header, const std::vector<std::string>& fields,
                 std::string_view name) {
    // A missing column, a row too short to reach it and an empty cell all give the same empty
    // string, so callers cannot tell them apart.
    const auto found = std::find(header.begin(), header.end(), name);
    const auto at = static_cast<std::size_t>(found - header.begin());
    return found == header.end() || at >= fields.size() ? std::string() : fields[at];
}

// The values of a selector given twice (or, for a team, k times) on the command line:
// observation1, observation2, observation3 and on while the header has the column, empty
// cells left out. A value given twice is a problem: the team would hold one observer twice.
std::vector<std::string> Named(const std::vector<std::string>& header,
                               const std::vector<std::string>& fields, const std::string& stem,
                               std::string& problem) {
    std::vector<std::string> values;
    std::vector<std::string> columns;
    for (int n = 1; n <= 2 || Has(header, stem + std::to_string(n)); ++n) {
        const std::string column = stem + std::to_string(n);
        std::string value = Cell(header, fields, column);
        if (value.empty())
            continue;
        const auto seen = std::find(values.begin(), values.end(), value);
        if (seen != values.end() && problem.empty())
            problem = column + " repeats " +
                      columns[static_cast<std::size_t>(seen - values.begin())] + " (\"" + value +
                      "\")";
        values.push_back(std::move(value));
        columns.push_back(column);
    }
    return values;
}

std::string Takes(const std::string& column, const std::string& value, const char* allowed) {
    return column + " is \"" + value + "\"; it takes " + allowed;
}

// A selector's cell read by fromWord into target; an empty cell leaves the default.
template <class T>
void ReadWord(const std::string& cell, std::optional<T> (*fromWord)(std::string_view),
              const char* column, const char* allowed, T& target, std::string& problem) {
    if (cell.empty())
        return;
    if (const std::optional<T> read = fromWord(cell))
        target = *read;
    else
        problem = Takes(column, cell, allowed);
}

} // namespace

bool IsTimedHeader(const std::vector<std::string>& header) {
    return Has(header, "source") && !Has(header, "file1") && !Has(header, "file2");
}

std::optional<double> SecondsFromText(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = ParseDecimal(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value == 0 ? 0.0 : value; // "-0" is 0, and is shown so
}

std::string InManifestFolder(const fs::path& folder, const std::string& name) {
    const fs::path file(name);
    // The joined path is not normalized: "../a.csv" in folder "study" keeps its "..".
    return file.is_absolute() ? name : (folder / file).string();
}

std::optional<TTimedPairSources> TimedPairOf(const std::vector<std::string>& header,
                                             const std::vector<std::string>& fields,
                                             const fs::path& folder, std::string& problem) {
    TTimedPairSources pair;
    const std::string source = Cell(header, fields, "source");
    if (source.empty()) {
        problem = "source is empty";
        return std::nullopt;
    }
    pair.Sources.push_back(InManifestFolder(folder, source));
    if (const std::string second = Cell(header, fields, "source2"); !second.empty())
        pair.Sources.push_back(InManifestFolder(folder, second));
    TSourceSelectors& selectors = pair.Selectors;
    selectors.Observations = Named(header, fields, "observation", problem);
    selectors.Tiers = Named(header, fields, "tier", problem);
    selectors.Observers = Named(header, fields, "observer", problem);
    // A team: named three or more times, or, with none named, every observer the source
    // holds (team is yes).
    const std::string team = Cell(header, fields, "team");
    if (!team.empty() && team != "yes" && team != "no")
        problem = Takes("team", team, "yes, no or nothing");
    selectors.Teams = team == "yes" || selectors.Observations.size() > 2 ||
                      selectors.Tiers.size() > 2 || selectors.Observers.size() > 2;
    selectors.Subject = Cell(header, fields, "subject");
    ReadWord(Cell(header, fields, "pair_by"), PairByFromWord, "pair_by", "media or nothing",
             selectors.PairBy, problem);
    ReadWord(Cell(header, fields, "state_events"), StateEventsFromWord, "state_events",
             "start, start-stop or nothing", selectors.StateEvents, problem);
    const std::string modifiers = Cell(header, fields, "with_modifiers");
    if (modifiers == "yes")
        selectors.WithModifiers = true;
    else if (!modifiers.empty() && modifiers != "no")
        problem = Takes("with_modifiers", modifiers, "yes, no or nothing");
    if (const std::string tolerance = Cell(header, fields, "tolerance"); !tolerance.empty()) {
        pair.Tolerance = SecondsFromText(tolerance);
        if (!pair.Tolerance)
            problem = Takes("tolerance", tolerance,
                            "seconds, a number of at least 0 written with \".\", or nothing");
    }
    if (!problem.empty())
        return std::nullopt;
    return pair;
}

} // namespace varnik
