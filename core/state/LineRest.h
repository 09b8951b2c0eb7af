#pragma once
// The not yet consumed rest of a reader's current line. Taking a word only moves a start
// offset, so reading a line of any length word by word stays linear in its size. The text
// is usually borrowed from the file's line list rather than copied: a session written on
// one line of many megabytes is then read in place, in one pass over memory. The rest also
// knows where its text stands in the line as written, so a word's place costs a subtraction.

#include "core/base/TextPlace.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace varnik {

class TLineRest {
public:
    TLineRest() = default;
    // The view may point into the rest's own text: a copy would point into the original's.
    TLineRest(const TLineRest&) = delete;
    TLineRest& operator=(const TLineRest&) = delete;

    std::string_view View() const { return view_; }
    std::string Text() const { return std::string(view_); }
    bool Empty() const { return view_.empty(); }
    std::size_t Size() const { return view_.size(); }
    char Front() const { return view_.front(); }
    bool StartsWith(char c) const { return !Empty() && Front() == c; }

    // Keeps its own copy of text.
    void Assign(std::string text) {
        owned_ = std::move(text);
        view_ = owned_;
        lineStart_ = owned_.data();
        joinAt_ = TLineMap::NoJoin;
        ownsText_ = true;
    }
    // Refers to text without copying it: text must stay in place while the rest is read.
    // lineStart is where the line that holds text begins (text itself, unless told).
    void Borrow(std::string_view text) { Borrow(text, text.data()); }
    void Borrow(std::string_view text, const char* lineStart) {
        view_ = text;
        lineStart_ = lineStart;
        joinAt_ = TLineMap::NoJoin;
        ownsText_ = false;
    }
    // Keeps the text before and after a comment removed from the middle of the line that
    // begins at lineStart, joined.
    void Join(std::string_view before, std::string_view after, const char* lineStart) {
        owned_.assign(before);
        owned_.append(after);
        view_ = owned_;
        lineStart_ = lineStart;
        joinAt_ = before.size();
        beforeStart_ = static_cast<std::size_t>(before.data() - lineStart);
        afterStart_ = static_cast<std::size_t>(after.data() - lineStart);
        ownsText_ = true;
    }
    // Whether the text is the rest's own copy (a line joined round a comment), which the
    // next line replaces, rather than borrowed.
    bool OwnsText() const { return ownsText_; }
    // A copy of word (taken from the rest's own text) that stays until the next word is
    // held for the same use: 0 for the token a reader returns, 1 for a word it passes over.
    std::string_view Hold(std::string_view word, int use) {
        std::string& held = held_[use];
        held.assign(word);
        return held;
    }
    // Where the rest's text stands in its line as written, offset by offset.
    TLineMap Map() const {
        if (joinAt_ == TLineMap::NoJoin)
            return {static_cast<std::size_t>(view_.data() - lineStart_), TLineMap::NoJoin, 0};
        const auto taken = static_cast<std::size_t>(view_.data() - owned_.data());
        if (taken >= joinAt_)
            return {afterStart_ + (taken - joinAt_), TLineMap::NoJoin, 0};
        return {beforeStart_ + taken, joinAt_ - taken, afterStart_};
    }
    // Where the rest's first character stands in its line; the rest must not be empty.
    std::size_t LineOffset() const {
        if (joinAt_ == TLineMap::NoJoin)
            return static_cast<std::size_t>(view_.data() - lineStart_);
        return Map()(0);
    }
    // Copies borrowed text, so the rest no longer depends on where it came from.
    void Own() { Assign(std::string(view_)); }
    void Clear() { view_ = {}; }
    // Hands the rest's text over and leaves the rest empty; text of its own is moved, not
    // copied, so a rest of many megabytes is never held twice.
    std::string TakeText() {
        std::string text;
        if (ownsText_ && !view_.empty()) {
            const std::size_t offset = static_cast<std::size_t>(view_.data() - owned_.data());
            owned_.resize(offset + view_.size());
            owned_.erase(0, offset);
            text = std::move(owned_);
        } else {
            text.assign(view_);
        }
        owned_ = std::string();
        view_ = {};
        ownsText_ = false;
        return text;
    }
    // Drops the first count characters.
    void Advance(std::size_t count) { view_.remove_prefix(std::min(count, view_.size())); }
    // Removes blanks (characters 0..32) at both ends.
    void Trim() {
        while (!view_.empty() && IsBlank(view_.front()))
            view_.remove_prefix(1);
        while (!view_.empty() && IsBlank(view_.back()))
            view_.remove_suffix(1);
    }

    static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

private:
    std::string owned_;
    std::string_view view_;
    const char* lineStart_ = nullptr;
    std::size_t joinAt_ = TLineMap::NoJoin; // in owned_: where the text after a comment begins
    std::size_t beforeStart_ = 0;
    std::size_t afterStart_ = 0;
    bool ownsText_ = false;
    std::string held_[2];
};

} // namespace varnik
