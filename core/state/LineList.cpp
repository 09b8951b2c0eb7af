/*
 * Cuts a text into lines without copying it and hands them out as views. Both factories end in
 * Split, which scans the bytes once and notes where every 64th line starts. Line answers first
 * from the inserted heads, then through TextLine, which walks on from the last lookup or from the
 * nearest indexed start at or before the line. Lookups are const yet move that remembered
 * position, so threads sharing one list must take turns even to read.
 */
#include "core/state/LineList.h"

#include "core/state/ByteScan.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

namespace varnik {
TLineList TLineList::FromText(std::string text) {
    // The list shares the string's ownership and points at its bytes, which stay in place.
    const auto owner = std::make_shared<const std::string>(std::move(text));
    return Split(std::shared_ptr<const char[]>(owner, owner->data()), owner->size());
}

TLineList TLineList::FromBuffer(std::unique_ptr<char[]> text, std::size_t size) {
    return Split(std::move(text), size);
}

TLineList TLineList::Split(std::shared_ptr<const char[]> buffer, std::size_t size) {
    TLineList list;
    const std::string_view text(buffer.get(), size);
    std::size_t start = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;
    // A start is below size, so the starts in a text of exactly 4294967295 bytes still fit 32
    // bits.
    const bool wide = text.size() > std::numeric_limits<std::uint32_t>::max();
    const auto index = [&](std::size_t lineStart) {
        if (wide)
            list.starts64_.push_back(lineStart);
        else
            list.starts32_.push_back(static_cast<std::uint32_t>(lineStart));
    };
    std::size_t lineStart = start;
    std::size_t lines = 0;
    const char* const data = buffer.get();
    // With "a\r\nb\n", i stops at 1, the LF at 2 is skipped and lineStart becomes 3; the next end,
    // at 4, sets lineStart to 5, the size, so two lines are counted.
    for (std::size_t i = start; i < size; ++i) {
        i = static_cast<std::size_t>(scan::FindLineEnd(data + i, data + size) - data);
        if (i == size)
            break;
        const char c = text[i];
        if (lines % IndexStep == 0)
            index(lineStart);
        ++lines;
        if (c == '\r' && i + 1 < size && text[i + 1] == '\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < size) {
        if (lines % IndexStep == 0)
            index(lineStart);
        ++lines;
    }
    list.starts32_.shrink_to_fit();
    list.starts64_.shrink_to_fit();
    list.text_ = std::move(buffer);
    list.textSize_ = size;
    list.textLines_ = lines;
    // nextLine_ is still 0, so the first lookup starts here, past a byte-order mark.
    list.nextStart_ = start;
    return list;
}

std::size_t TLineList::IndexedStart(std::size_t block) const {
    return starts64_.empty() ? starts32_[block] : static_cast<std::size_t>(starts64_[block]);
}

void TLineList::FindLineEnd(std::size_t start, std::size_t& end, std::size_t& next) const {
    const std::size_t size = textSize_;
    const char* data = text_.get();
    end = static_cast<std::size_t>(scan::FindLineEnd(data + start, data + size) - data);
    next = end;
    if (next < size && data[next] == '\r' && next + 1 < size && data[next + 1] == '\n')
        next += 2;
    else if (next < size)
        ++next;
}

std::string_view TLineList::TextLine(std::size_t line) const {
    std::size_t start = 0;
    std::size_t walk = 0;
    if (line >= nextLine_ && line - nextLine_ < IndexStep) {
        start = nextStart_;
        walk = line - nextLine_;
    } else {
        start = IndexedStart(line / IndexStep);
        walk = line % IndexStep;
    }
    std::size_t end = 0;
    std::size_t next = 0;
    FindLineEnd(start, end, next);
    for (; walk > 0; --walk) {
        start = next;
        FindLineEnd(start, end, next);
    }
    nextLine_ = line + 1;
    nextStart_ = next;
    return Text().substr(start, end - start);
}

std::string_view TLineList::Line(std::size_t index) const {
    if (index >= Count())
        throw std::out_of_range("line index");
    if (index < heads_.size()) {
        const Head& head = heads_[heads_.size() - 1 - index];
        if (head.InText)
            return Text().substr(head.Offset, head.Length);
        return head.Owned;
    }
    return TextLine(first_ + index - heads_.size());
}

void TLineList::InsertFirst(std::string_view line) {
    const std::less<const char*> before;
    const char* begin = text_.get();
    const char* end = begin + textSize_;
    // std::less orders pointers into unrelated buffers, which a plain < need not do. An empty line
    // is stored as an owned empty string.
    if (!line.empty() && !before(line.data(), begin) && !before(end, line.data() + line.size())) {
        Head head;
        head.Offset = static_cast<std::size_t>(line.data() - begin);
        head.Length = line.size();
        head.InText = true;
        heads_.push_back(std::move(head));
        return;
    }
    InsertFirstOwned(std::string(line));
}

void TLineList::InsertFirstOwned(std::string line) {
    Head head;
    head.Owned = std::move(line);
    heads_.push_back(std::move(head));
}

void TLineList::RemoveFirst(std::size_t count) {
    const std::size_t heads = std::min(count, heads_.size());
    heads_.resize(heads_.size() - heads);
    first_ += std::min(count - heads, textLines_ - first_);
}

void TLineList::Clear() {
    *this = TLineList();
}

std::vector<std::string> TLineList::ToVector() const {
    std::vector<std::string> lines;
    lines.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        lines.emplace_back(Line(i));
    return lines;
}

} // namespace varnik
