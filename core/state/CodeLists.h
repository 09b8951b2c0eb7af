#pragma once
// The declared code lists of both files and the agreed list. Once the second file has been
// opened the agreed list [0] designates file 1's list [1]: the same list, not a copy, so it
// follows every later change (the sort included).

#include "core/base/Errors.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik {

// Every code a file declared, kept in its list or not: their number and two sums of a hash
// of each, so that two declarations too long to keep can still be compared as collections.
struct TDeclaredCodes {
    std::uint64_t Count = 0;
    std::uint64_t HashSum = 0;   // wraps on purpose
    std::uint64_t SquareSum = 0; // wraps on purpose

    void Add(std::string_view code) {
        std::uint64_t hash = std::hash<std::string_view>{}(code) + 0x9E3779B97F4A7C15u;
        hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9u;
        hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBu;
        hash ^= hash >> 31;
        ++Count;
        HashSum += hash;
        SquareSum += hash * hash;
    }
    bool operator==(const TDeclaredCodes&) const = default;
};

class TCodeLists {
public:
    std::vector<std::string>& operator[](int index) { return lists_[Slot(index)]; }
    const std::vector<std::string>& operator[](int index) const { return lists_[Slot(index)]; }

    // All codes of list index's file, also those beyond what the list keeps.
    TDeclaredCodes& Declared(int index) { return declared_[Slot(index)]; }
    const TDeclaredCodes& Declared(int index) const { return declared_[Slot(index)]; }

    void DesignateAgreedList() { agreedIsFirst_ = true; }

private:
    int Slot(int index) const {
        if (index < 0 || index > 2)
            throw RangeError();
        return index == 0 && agreedIsFirst_ ? 1 : index;
    }

    std::vector<std::string> lists_[3];
    TDeclaredCodes declared_[3];
    bool agreedIsFirst_ = false;
};

} // namespace varnik
