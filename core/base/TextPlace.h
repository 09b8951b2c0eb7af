#pragma once
// Where a word stands in an event file: the line and the byte at which it begins. The reader
// records the place of every token it returns; the column a user sees (1-based, counted in
// UTF-8 characters) is worked out only when a problem there is reported.

#include <cstddef>

namespace varnik {

struct TTextPlace {
    int Line = -1;          // index into the file's line list; -1: no word was taken
    std::size_t Offset = 0; // byte in that line as written (before trimming and comments)
    bool Known() const { return Line >= 0; }
};

// Maps offsets in a line's cleaned text (trimmed, first comment removed) back to offsets in
// the line as written: a comment in the middle of a line joins the text around it.
struct TLineMap {
    static constexpr std::size_t NoJoin = static_cast<std::size_t>(-1);
    std::size_t Start = 0;       // where cleaned offset 0 stands
    std::size_t JoinAt = NoJoin; // cleaned offsets from here on come from after the comment
    std::size_t AfterStart = 0;  // where cleaned offset JoinAt stands
    std::size_t operator()(std::size_t offset) const {
        return offset < JoinAt ? Start + offset : AfterStart + (offset - JoinAt);
    }
};

} // namespace varnik
