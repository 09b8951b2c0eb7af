#pragma once
// The lines of an event file, kept as one byte buffer plus line spans so that a file of
// millions of short lines costs little more than its own size. Bytes are kept as they are.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnik {

class TLineList {
public:
    TLineList() = default;

    // Splits text into lines: CR, LF or CR LF ends a line, a final line end adds no empty
    // line, and a UTF-8 byte-order mark at the very start is skipped.
    static TLineList FromText(std::string text);

    std::size_t Count() const { return spans_.size() - first_; }
    bool Empty() const { return Count() == 0; }
    // Line i (0-based); i must be below Count().
    std::string_view Line(std::size_t index) const;

    void Add(std::string_view line);
    void InsertFirst(std::string_view line);
    void RemoveFirst(std::size_t count);
    void Clear();

    std::vector<std::string> ToVector() const;

private:
    struct Span {
        std::size_t offset;
        std::size_t length;
    };
    std::string text_;
    std::vector<Span> spans_;
    std::size_t first_ = 0; // spans before it were removed from the front
};

} // namespace varnik
