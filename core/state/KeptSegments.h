#pragma once
// What the check pass read, kept for the run that follows it, so the run need not read the
// two files a second time: every event's code index with its segment and session ends, one
// byte an event, and the session labels the reader had set at each segment. It is good only
// for the code table and the lines it was read from; a run checks that and reads the files
// again otherwise.

#include "core/base/CheckedArray.h"
#include "core/state/LineList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varnik {

// One event: its code index (bits 0..4) and whether its segment or its session ends with it.
namespace kept {
inline constexpr std::uint8_t CodeBits = 0x1F;
inline constexpr std::uint8_t SegmentEnd = 0x20;
inline constexpr std::uint8_t SessionEnd = 0x40;
} // namespace kept

// Recognises a line list read before: its line count, and its first and last line (where
// they lie and what they hold); every line of a short list.
struct TLinesFingerprint {
    std::size_t Count = 0;
    const char* FirstData = nullptr;
    const char* LastData = nullptr;
    std::size_t FirstSize = 0;
    std::size_t LastSize = 0;
    std::uint64_t Hash = 0;

    bool operator==(const TLinesFingerprint&) const = default;
};

TLinesFingerprint FingerprintOf(const TLineList& lines);

// A label the reader read: from segment First on (counted over the whole file from 0), the
// header shows Text.
struct TKeptLabel {
    std::size_t First;
    std::string Text;
};

struct TKeptFile {
    std::vector<std::uint8_t> Events;
    std::vector<TKeptLabel> Labels;
    std::size_t Segments = 0;
    // The reader where the pass left it, at the end of the data part.
    int EndLineIndex = 0;
    TLinesFingerprint Lines;
};

struct TKeptSegments {
    bool Valid = false;
    std::vector<std::string> Codes; // the code table read with
    CheckedArray<TKeptFile, 1, 2> Files;

    void Clear() { *this = TKeptSegments{}; }
};

} // namespace varnik
