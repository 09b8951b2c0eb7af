#pragma once
// Letters A..Z folded to a..z, every other byte as it is: how codes are compared when their
// case must not count, whatever the locale.

#include <string>

namespace varnik {

inline std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace varnik
