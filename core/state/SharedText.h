#pragma once
// A text that many values hold at once, kept once: an event's code, segment and file name
// repeat over a study's millions of events, so each event holds a shared handle (one pointer
// wide, counting its holders as a shared pointer does) to a text its reader made once, not a
// string of its own. Read as a const string.

#include <atomic>
#include <compare>
#include <string>
#include <string_view>
#include <utility>

namespace varnik {

class TSharedText {
public:
    TSharedText() = default;
    TSharedText(std::string text) { Set(std::move(text)); }
    TSharedText(std::string_view text) { Set(std::string(text)); }
    TSharedText(const char* text) { Set(std::string(text)); }
    TSharedText(const TSharedText& other) : kept_(other.kept_) { Hold(); }
    TSharedText(TSharedText&& other) noexcept : kept_(std::exchange(other.kept_, nullptr)) {}
    TSharedText& operator=(const TSharedText& other) {
        TKept* const held = other.kept_; // other may be this one
        other.Hold();
        Release();
        kept_ = held;
        return *this;
    }
    TSharedText& operator=(TSharedText&& other) noexcept {
        if (this != &other) {
            Release();
            kept_ = std::exchange(other.kept_, nullptr);
        }
        return *this;
    }
    ~TSharedText() { Release(); }

    const std::string& Text() const { return kept_ ? kept_->Text : Empty(); }
    operator const std::string&() const { return Text(); }
    operator std::string_view() const { return Text(); }
    bool empty() const { return Text().empty(); }
    std::size_t size() const { return Text().size(); }
    const char* c_str() const { return Text().c_str(); }
    // The same kept text: equal texts from one reader share it, so this is their identity.
    const void* Identity() const { return kept_; }

    friend bool operator==(const TSharedText& a, const TSharedText& b) {
        return a.kept_ == b.kept_ || a.Text() == b.Text();
    }
    friend bool operator==(const TSharedText& a, std::string_view b) { return a.Text() == b; }
    friend bool operator==(const TSharedText& a, const std::string& b) { return a.Text() == b; }
    friend bool operator==(const TSharedText& a, const char* b) { return a.Text() == b; }
    // By compare: the browser build's standard library has no <=> for strings yet.
    friend std::strong_ordering operator<=>(const TSharedText& a, const TSharedText& b) {
        return a.Text().compare(b.Text()) <=> 0;
    }
    friend std::string operator+(std::string_view a, const TSharedText& b) {
        return Joined(a, b.Text());
    }
    friend std::string operator+(const TSharedText& a, std::string_view b) {
        return Joined(a.Text(), b);
    }
    friend std::string operator+(const std::string& a, const TSharedText& b) {
        return Joined(a, b.Text());
    }
    friend std::string operator+(const TSharedText& a, const std::string& b) {
        return Joined(a.Text(), b);
    }
    friend std::string operator+(const char* a, const TSharedText& b) {
        return Joined(a, b.Text());
    }
    friend std::string operator+(const TSharedText& a, const char* b) {
        return Joined(a.Text(), b);
    }

private:
    struct TKept {
        explicit TKept(std::string text) : Text(std::move(text)) {}
        std::atomic<long> Holders{1};
        const std::string Text;
    };

    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a literal + a string.
    static std::string Joined(std::string_view a, std::string_view b) {
        std::string joined;
        joined.reserve(a.size() + b.size());
        return joined.append(a).append(b);
    }
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    void Set(std::string text) {
        if (!text.empty())
            kept_ = new TKept(std::move(text));
    }
    void Hold() const {
        if (kept_)
            kept_->Holders.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() {
        if (kept_ && kept_->Holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete kept_;
        kept_ = nullptr;
    }

    TKept* kept_ = nullptr; // null for the empty text
};

} // namespace varnik
