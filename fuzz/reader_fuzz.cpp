// Any bytes at all, read to the end in both parts: the reader must never raise, never
// read out of bounds and always get to the end. Every call that does not return the end
// of the file consumes at least one byte, so the number of calls is bounded by the size.

#include "core/input/TokenReader.h"
#include "core/state/AnalysisState.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A flag pair that only a reader fault could produce: both ends in one call.
void CheckOneEndPerCall(const varnik::TAnalysisState& state) {
    if (state.SegmentEnded[1] && state.SessionEnded[1])
        __builtin_trap();
}

void ReadToEnd(varnik::TAnalysisState& state, bool startInDataPart, std::size_t size) {
    varnik::ResetReader(state, 1, startInDataPart);
    const std::size_t mostCalls = 2 * size + 4;
    std::size_t calls = 0;
    do {
        state.SegmentEnded[1] = false;
        state.SessionEnded[1] = false;
        (void)varnik::ReadToken(state, 1);
        CheckOneEndPerCall(state);
        if (++calls > mostCalls)
            __builtin_trap(); // the reader stopped advancing
    } while (!state.FileExhausted[1]);

    // Past the end: the empty token, and no flag.
    state.SegmentEnded[1] = false;
    state.SessionEnded[1] = false;
    if (!varnik::ReadToken(state, 1).empty() || state.SegmentEnded[1] || state.SessionEnded[1])
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One state for all inputs: the reset must be enough to start afresh.
    static varnik::TAnalysisState state;
    state.FileLines[1] =
        varnik::TLineList::FromText(std::string(reinterpret_cast<const char*>(data), size));
    ReadToEnd(state, false, size);
    ReadToEnd(state, true, size);
    return 0;
}
