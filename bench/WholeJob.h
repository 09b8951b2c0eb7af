#pragma once
// The whole job of the program on two files, as varnik-cli does it but with the Notes lines
// counted instead of printed: open and check both files, apply a weight preset, capture the
// abbreviations, run the alignment through to the kappa line.

#include "core/state/LineList.h"

#include <cstddef>
#include <string>
#include <vector>

namespace varnik::bench {

struct TJobOutcome {
    bool Accepted = false;
    std::vector<std::string> Messages; // why the pair was refused
    std::size_t NotesLines = 0;
    std::size_t NotesBytes = 0;
};

// Throws what the run throws (VarnikError).
TJobOutcome RunWholeJob(TLineList first, TLineList second, int preset = 0);

} // namespace varnik::bench
