#include "core/state/KeptSegments.h"

#include <cstring>

namespace varnik {
namespace {

constexpr std::size_t WholeListLines = 256; // below this every line is hashed

// Eight bytes a step (a study of many small pairs hashed every line of both files a byte at
// a time): each word mixed by a multiply and a fold, the tail and the line's length last, so
// that lines differing in a byte or in where they end hash apart.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    return hash ^ (hash >> 29);
}

std::uint64_t HashInto(std::uint64_t hash, std::string_view bytes) {
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = Mix(hash, word);
    }
    std::uint64_t tail = 0;
    if (at < bytes.size())
        std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    return Mix(Mix(hash, tail), bytes.size());
}

} // namespace

TLinesFingerprint FingerprintOf(const TLineList& lines) {
    TLinesFingerprint print;
    print.Count = lines.Count();
    // An empty list has no first or last line to read, so the default fingerprint stands.
    if (print.Count == 0)
        return print;
    const std::string_view first = lines.Line(0);
    const std::string_view last = lines.Line(print.Count - 1);
    print.FirstData = first.data();
    print.FirstSize = first.size();
    print.LastData = last.data();
    print.LastSize = last.size();
    std::uint64_t hash = 14695981039346656037u;
    if (print.Count <= WholeListLines) {
        for (std::size_t i = 0; i < print.Count; ++i)
            hash = HashInto(hash, lines.Line(i));
    } else {
        hash = HashInto(HashInto(hash, first), last);
    }
    print.Hash = hash;
    return print;
}

} // namespace varnik
