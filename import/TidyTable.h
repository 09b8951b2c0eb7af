#pragma once
// A tidy long table: one event per row, with the columns session, observer, onset and code,
// and optionally segment and offset (times in seconds, or hh:mm:ss.mmm).

#include "import/SourceRead.h"

#include <string>
#include <string_view>

namespace varnik::sources {

// True when the header row names the tidy table's columns.
bool LooksLikeTidyTable(std::string_view text, char delimiter);

// The tidy columns the header row lacks, of session, observer, onset and code.
std::vector<std::string> MissingTidyColumns(std::string_view text, char delimiter);

// observers: the two to take, or empty for the two the table holds; with teams, also
// three or more, or empty for all the table holds (TSourceSelectors' Teams).
TSourceRead ReadTidyTable(const std::string& file, std::string_view text, char delimiter,
                          const std::vector<std::string>& observers, bool teams = false);

// The observer column's names in order of their first row; none without that column or for a
// table that cannot be read.
std::vector<std::string> TidyObservers(std::string_view text, char delimiter);

} // namespace varnik::sources
