#pragma once
// The input road without dialogs: open the first file, then the second, compare their codes
// and check both, with the messages the desktop program shows. Used by varnik-cli, the
// benchmarks and the fuzzers; the desktop program runs the same steps between its dialogs.

#include "AnalysisState.h"
#include "MessageSink.h"

namespace varnik {

// True when the pair is accepted (then weight preset 0 is in DistanceWeights).
bool OpenFilePair(TAnalysisState& state, TLineList file1, TLineList file2, TMessageSink& messages);

} // namespace varnik
