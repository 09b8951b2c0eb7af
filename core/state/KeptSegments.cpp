/*
 * Computes a cheap fingerprint for recognising a line list read earlier, hashing every line of a
 * short list but only the first and last of a longer one.
 */
#include "core/state/KeptSegments.h"

namespace varnik {
namespace {

constexpr std::size_t WholeListLines = 256; // below this every line is hashed

std::uint64_t HashInto(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u; // FNV-1a
    // Closing each line with 0x0A keeps line boundaries in the hash: "ab", "c" and "a", "bc" feed
    // it different bytes.
    return (hash ^ 0x0A) * 1099511628211u;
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
