#pragma once
// The declared code lists of both files and the agreed list. Once the second file has been
// opened the agreed list [0] designates file 1's list [1]: the same list, not a copy, so it
// follows every later change (the sort included).

#include "Errors.h"

#include <string>
#include <vector>

namespace varnik {

class TCodeLists {
public:
    std::vector<std::string>& operator[](int index) { return lists_[Slot(index)]; }
    const std::vector<std::string>& operator[](int index) const { return lists_[Slot(index)]; }

    void DesignateAgreedList() { agreedIsFirst_ = true; }
    bool AgreedListDesignated() const { return agreedIsFirst_; }

private:
    int Slot(int index) const {
        if (index < 0 || index > 2)
            throw RangeError();
        return index == 0 && agreedIsFirst_ ? 1 : index;
    }

    std::vector<std::string> lists_[3];
    bool agreedIsFirst_ = false;
};

} // namespace varnik
