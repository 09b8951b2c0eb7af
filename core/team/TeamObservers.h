#pragma once
// What a team of event files is told by, for every front alike: its observers' names, a file
// given twice, and each observer's file facts as its pairs read them.

#include "core/run/PairReport.h"
#include "core/team/ClassicTeam.h"

#include <string>
#include <vector>

namespace varnik {

// Observers by file name; by the paths as given where two files share a name.
std::vector<std::string> ObserverNames(const std::vector<std::string>& files);

// The second of a file given twice (an observer would be compared with itself); "" when none is.
std::string RepeatedFile(const std::vector<std::string>& files);

// Each observer's file as the first pair that read it tells it; team has its Study.
std::vector<TFileFacts> ObserverFiles(const TClassicTeam& team, std::size_t observers);

} // namespace varnik
