#pragma once
// ELAN annotation files (.eaf, XML): a time order of slots in milliseconds, and tiers of
// annotations between two slots (or referring to an annotation of a parent tier). Each
// annotation's value is a code; two tiers of one file, or one tier of two files, are the two
// observers.

#include "import/SourceRead.h"

#include <string>
#include <vector>

namespace varnik::sources {

// tiers: two tier ids of one file, one tier id of two files, or none when each file holds
// just the tiers to compare.
TSourceRead ReadElanFiles(const std::vector<TNamedText>& files,
                          const std::vector<std::string>& tiers, bool teams = false);

// The tiers a file offers to compare, in its order (an empty "default" tier is none); none for
// a file that is no complete XML.
std::vector<std::string> ElanChoosableTiers(std::string_view text);

} // namespace varnik::sources
