#pragma once
// The order of the declared codes: ascending, case-insensitive, following the user's
// collation; codes equal but for letter case are ordered by their bytes, so two files that
// declare the same codes in any order always sort identically. Under the C locale this is
// the order of the lower-cased bytes, then of the bytes.

#include <locale>
#include <string>
#include <vector>

namespace varnik {

// The user's collation (from the environment), or the classic one when it is unusable.
std::locale UserCollationLocale();

void SortCodeList(std::vector<std::string>& codes,
                  const std::locale& collation = UserCollationLocale());

} // namespace varnik
