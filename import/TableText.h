#pragma once
// Tables of events as spreadsheets and recording tools save them: CSV through the project's
// CSV reader, TSV split at tabs. Records are handed over one at a time and the text is read
// in pieces, so a table of a hundred megabytes never stands in memory as fields all at once.

#include "core/io/CsvReader.h"

#include <functional>
#include <string_view>

namespace varnik::sources {

// ',' for CSV, '\t' for TSV: by the name's ending (.tsv, .tab), else by the first line
// holding a tab and no comma.
char DelimiterOf(std::string_view path, std::string_view text);

// Calls visit with every record in order; blank lines are skipped. Throws CsvError (with its
// line in the whole text) for a CSV that breaks the quoting rules.
void ForEachRecord(std::string_view text, char delimiter,
                   const std::function<void(TCsvRecord&)>& visit);

} // namespace varnik::sources
