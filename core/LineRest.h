#pragma once
// The not yet consumed rest of a reader's current line. Taking a word only moves a start
// offset, so reading a line of any length word by word stays linear in its size.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace varnik {

class TLineRest {
public:
    std::string_view View() const { return std::string_view(text_).substr(start_); }
    std::string Text() const { return std::string(View()); }
    bool Empty() const { return start_ >= text_.size(); }
    std::size_t Size() const { return text_.size() - start_; }
    char Front() const { return text_[start_]; }
    bool StartsWith(char c) const { return !Empty() && Front() == c; }

    void Assign(std::string text) {
        text_ = std::move(text);
        start_ = 0;
    }
    void Clear() {
        text_.clear();
        start_ = 0;
    }
    // Drops the first count characters.
    void Advance(std::size_t count) { start_ = std::min(start_ + count, text_.size()); }
    // Removes blanks (characters 0..32) at both ends.
    void Trim() {
        while (start_ < text_.size() && IsBlank(text_[start_]))
            ++start_;
        while (text_.size() > start_ && IsBlank(text_.back()))
            text_.pop_back();
    }

    static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

private:
    std::string text_;
    std::size_t start_ = 0;
};

} // namespace varnik
