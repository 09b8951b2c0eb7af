#pragma once
// A timed study's manifest: instead of two event files, each row names the timed source(s)
// of one pair (BORIS, ELAN, tidy tables) and what to take from them, with the selectors of
// varnik-cli timed as columns: source, source2, observation1, observation2, pair_by, subject,
// state_events, with_modifiers, tier1, tier2, observer1, observer2 and tolerance. A team row
// names three or more: observation3, tier3, observer3 and on, or has team "yes" (every observer
// of its source; see docs/timed.md). A header with
// the column "source" and neither "file1" nor "file2" makes a manifest timed.

#include "core/study/SourceSelectors.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik {

// The sources and selectors of one timed pair, as its row gives them.
struct TTimedPairSources {
    std::vector<std::string> Sources; // source, then source2 when given; paths resolved
    // observation1 and observation2, tier1 and tier2, observer1 and observer2, and a team's
    // observation3... (empty cells left out); an empty cell of the others leaves the import's
    // default. Teams is set when a row names three or more of one: the row is a team.
    TSourceSelectors Selectors;
    std::optional<double> Tolerance; // seconds; nothing: the batch's --tolerance
};

// Whether a manifest's header makes it timed: it has "source" and neither "file1" nor
// "file2" (a classic manifest may carry a column "source" through).
bool IsTimedHeader(const std::vector<std::string>& header);

// Seconds written with "." whatever the locale, finite and at least 0; nothing otherwise.
std::optional<double> SecondsFromText(std::string_view text);

// The row's sources and selectors; header: the manifest's columns, folder: where relative
// sources are taken from. Sets problem (a clause such as "source is empty") and returns
// nothing for a value the selector does not take.
std::optional<TTimedPairSources> TimedPairOf(const std::vector<std::string>& header,
                                             const std::vector<std::string>& fields,
                                             const std::filesystem::path& folder,
                                             std::string& problem);

// A file a manifest names: as it stands when absolute, else in the manifest's folder.
std::string InManifestFolder(const std::filesystem::path& folder, const std::string& name);

} // namespace varnik
