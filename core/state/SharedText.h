#pragma once
// A text that many values hold at once, kept once: an event's code, segment and file name
// repeat over a study's millions of events, so each event holds a shared handle (one pointer
// wide) to a text its reader made once, not a string of its own. Read as a const string.

#include <memory>
#include <string>
#include <string_view>

namespace varnik {

class TSharedText {
public:
    TSharedText() = default;
    TSharedText(std::string text) { Set(std::move(text)); }
    TSharedText(std::string_view text) { Set(std::string(text)); }
    TSharedText(const char* text) { Set(std::string(text)); }

    const std::string& Text() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return Text(); }
    operator std::string_view() const { return Text(); }
    bool empty() const { return Text().empty(); }
    std::size_t size() const { return Text().size(); }
    const char* c_str() const { return Text().c_str(); }
    // The same kept text: equal texts from one reader share it, so this is their identity.
    const void* Identity() const { return text_.get(); }

    friend bool operator==(const TSharedText& a, const TSharedText& b) {
        return a.text_ == b.text_ || a.Text() == b.Text();
    }
    friend bool operator==(const TSharedText& a, std::string_view b) { return a.Text() == b; }
    friend bool operator==(const TSharedText& a, const std::string& b) { return a.Text() == b; }
    friend bool operator==(const TSharedText& a, const char* b) { return a.Text() == b; }
    friend auto operator<=>(const TSharedText& a, const TSharedText& b) {
        return a.Text() <=> b.Text();
    }
    friend std::string operator+(const std::string& a, const TSharedText& b) {
        return a + b.Text();
    }
    friend std::string operator+(const TSharedText& a, const std::string& b) {
        return a.Text() + b;
    }
    friend std::string operator+(const char* a, const TSharedText& b) { return a + b.Text(); }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    void Set(std::string text) {
        if (!text.empty())
            text_ = std::make_shared<const std::string>(std::move(text));
    }

    std::shared_ptr<const std::string> text_; // null for the empty text
};

} // namespace varnik
