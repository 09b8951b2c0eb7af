#pragma once
// The options that steer what a run writes and how it breaks ties. The desktop program
// keeps them as settings; varnik-cli takes them from its command line.

#include <string>

namespace varnik {

struct TAnalysisOptions {
    bool ShowAlign = false;
    bool ShowDLPMatrices = false;
    bool ShowKappaTable = false;
    int OutputWidth = 80;
    int TieRule = 0;
    // The decimal separator of the kappa line, the caller's locale's.
    std::string DecimalSeparator = ".";
};

} // namespace varnik
