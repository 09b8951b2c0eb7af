#pragma once
// Datavyu's spreadsheets: its database text, as a project (.opf, a zip archive whose entry "db"
// holds it) and as its CSV: a line "#4", then for each column a line "NAME (TYPE,VISIBLE,)"
// (a matrix column lists its arguments after "-", "code01|NOMINAL,code02|NOMINAL") followed by
// its cells, "hh:mm:ss:mmm,hh:mm:ss:mmm,VALUE" (a matrix cell's value "(a,b)"; "\," is a comma
// of the value). Two columns of one file, or one column of two files, are the two observers,
// chosen as ELAN's tiers are.

#include "import/SourceRead.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {

// True for Datavyu's database text (a project already unpacked, or its CSV).
bool LooksLikeDatavyu(std::string_view text);

TSourceRead ReadDatavyuFiles(const std::vector<TNamedText>& files,
                             const std::vector<std::string>& columns, bool teams = false);

// The spreadsheet's column names in its order; none for one that cannot be read.
std::vector<std::string> DatavyuColumnNames(const TNamedText& file);

} // namespace varnik::sources
