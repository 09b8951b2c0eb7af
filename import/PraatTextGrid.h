#pragma once
// Praat's TextGrid files, in the text formats Praat writes (the long and the short one, UTF-8
// or UTF-16): tiers of intervals (a start, an end, a text) and of points (a time, a mark).
// Each labelled interval or point is an event whose code is its text; empty intervals are the
// unlabelled stretches between them. Two tiers of one file, or one tier of two files, are the
// two observers, chosen as for ELAN.

#include "import/SourceRead.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {

// True for a TextGrid in one of Praat's text formats.
bool LooksLikePraatTextGrid(std::string_view text);

TSourceRead ReadPraatTextGrids(const std::vector<TNamedText>& files,
                               const std::vector<std::string>& tiers, bool teams = false);

// The grid's tier names in its order; none for a grid that cannot be read.
std::vector<std::string> PraatTierNames(const TNamedText& file);

} // namespace varnik::sources
