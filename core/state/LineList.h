#pragma once
// The lines of an event file, kept as the file's one byte buffer plus a sparse index: the
// start of every 64th line, 4 bytes each (8 past 4 GiB). A line is found by walking from
// the nearest indexed line, and the line after the last one looked up is remembered, so
// the reader, which asks for line after line, finds each in one pass over its bytes. A file
// of millions of blank lines then costs little more than its own size. Bytes are kept as
// they are.

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // The same for size bytes at text (a file's buffer); neither copies the text.
    static TLineList FromBuffer(std::unique_ptr<char[]> text, std::size_t size);

    // The bytes of the text the list was made from, exactly as read.
    std::size_t TextBytes() const { return textSize_; }
    std::size_t Count() const { return heads_.size() + textLines_ - first_; }
    bool Empty() const { return Count() == 0; }
    // Line i (0-based); i must be below Count(). The view stays valid while the list lives
    // unchanged.
    std::string_view Line(std::size_t index) const;

    // Makes line the new line 0. A view into the list's own text is kept as a reference to
    // it; other text is copied.
    void InsertFirst(std::string_view line);
    // The same for text the list takes over without copying it.
    void InsertFirstOwned(std::string line);
    void RemoveFirst(std::size_t count);
    void Clear();

    std::vector<std::string> ToVector() const;

private:
    static constexpr std::size_t IndexStep = 64; // lines between two indexed starts

    // A line put in front of the text's lines: a stretch of the text, or text of its own.
    struct Head {
        std::size_t Offset = 0;
        std::size_t Length = 0;
        std::string Owned;
        bool InText = false;
    };

    static TLineList Split(std::shared_ptr<const char[]> text, std::size_t size);
    std::size_t IndexedStart(std::size_t block) const;
    // The end of the line starting at start (before its line end) and the start of the next.
    void FindLineEnd(std::size_t start, std::size_t& end, std::size_t& next) const;
    std::string_view TextLine(std::size_t line) const;

    std::string_view Text() const { return {text_.get(), textSize_}; }

    std::shared_ptr<const char[]> text_; // never changed once split: copies share it
    std::size_t textSize_ = 0;
    std::size_t textLines_ = 0;
    std::vector<std::uint32_t> starts32_; // start of line 0, 64, 128, ... while text < 4 GiB
    std::vector<std::uint64_t> starts64_; // the same for larger text
    std::size_t first_ = 0;               // text lines before it were removed from the front
    std::vector<Head> heads_;             // inserted lines, the last one is line 0
    // The text line after the one last looked up, and where it starts.
    mutable std::size_t nextLine_ = 0;
    mutable std::size_t nextStart_ = 0;
};

} // namespace varnik
