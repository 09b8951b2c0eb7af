/*
 * Stores text once and describes lines as offset and length pairs into it. Offsets stay valid when
 * the buffer moves or grows, but a view returned by Line does not, so it must not be kept across a
 * change to the list.
 */
#include "LineList.h"

#include <algorithm>
#include <stdexcept>

namespace varnik {

TLineList TLineList::FromText(std::string text) {
    TLineList list;
    std::size_t start = 0;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    const std::size_t size = text.size();
    std::size_t lineStart = start;
    for (std::size_t i = start; i < size; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        // The line end stays outside the span: "ab\r\ncd" gives {0, 2} and {4, 2}.
        list.spans_.push_back({lineStart, i - lineStart});
        if (c == '\r' && i + 1 < size && text[i + 1] == '\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < size)
        list.spans_.push_back({lineStart, size - lineStart});
    list.text_ = std::move(text);
    return list;
}

std::string_view TLineList::Line(std::size_t index) const {
    if (index >= Count())
        throw std::out_of_range("line index");
    const Span& span = spans_[first_ + index];
    return std::string_view(text_).substr(span.offset, span.length);
}

void TLineList::Add(std::string_view line) {
    spans_.push_back({text_.size(), line.size()});
    text_.append(line);
}

void TLineList::InsertFirst(std::string_view line) {
    const Span span{text_.size(), line.size()};
    text_.append(line);
    // Reuses a slot freed by RemoveFirst when there is one, which avoids shifting all spans.
    if (first_ > 0)
        spans_[--first_] = span;
    else
        spans_.insert(spans_.begin(), span);
}

void TLineList::RemoveFirst(std::size_t count) {
    // Only the start index moves; the removed lines' bytes stay in the buffer until Clear.
    first_ += std::min(count, Count());
}

void TLineList::Clear() {
    text_.clear();
    spans_.clear();
    first_ = 0;
}

std::vector<std::string> TLineList::ToVector() const {
    std::vector<std::string> lines;
    lines.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        lines.emplace_back(Line(i));
    return lines;
}

} // namespace varnik
