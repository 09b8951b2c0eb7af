#pragma once
// Opening a pair of event files on disk, as the command line does it.

#include "core/input/EventFile.h"
#include "core/run/Road.h"
#include "core/state/AnalysisState.h"

#include <string>

namespace varnik::testing_support {

// OpenFilePair over two files on disk (LoadEventLines).
inline TStepOutcome OpenFilePairFromPaths(TAnalysisState& state, const std::string& path1,
                                          const std::string& path2) {
    return OpenFilePair(
        state, [&path1] { return LoadEventLines(path1); },
        [&path2] { return LoadEventLines(path2); });
}

} // namespace varnik::testing_support
