#pragma once
// What the token reader passes over without returning it, told to whoever wants to know:
// the problem check warns about labels and "," words that are often typing slips. The
// reader calls a watch only when one is set, so an ordinary read pays nothing for it; the
// places it passes are known only while the state records token places.

#include "core/base/TextPlace.h"

#include <string_view>

namespace varnik {

class TReaderWatch {
public:
    virtual ~TReaderWatch() = default;
    // A session label of file f was read; it begins at start. closedOnItsLine: a word of the
    // label that ends with ">" stands on the line where the label begins.
    virtual void LabelRead(int f, TTextPlace start, bool closedOnItsLine) = 0;
    // A word beginning with "," was dropped.
    virtual void CommaWordDropped(int f, TTextPlace place, std::string_view word) = 0;
    // A group in parentheses was dropped.
    virtual void GroupDropped(int /*f*/) {}
};

} // namespace varnik
