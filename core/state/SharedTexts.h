#pragma once
// A reader's kept texts: the first event of a code makes its shared text, every later one
// shares it, so a million events of a dozen codes hold a dozen strings.

#include "core/state/SharedText.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace varnik {

class TSharedTexts {
public:
    // The kept text equal to text; added tells whether this call made it.
    TSharedText Kept(std::string_view text, bool* added = nullptr) {
        auto found = kept_.find(text);
        const bool isNew = found == kept_.end();
        if (isNew) {
            TSharedText shared(text);
            found = kept_.emplace(shared.Text(), shared).first;
        }
        if (added)
            *added = isNew;
        return found->second;
    }

private:
    // Keyed by a view of the kept text itself, which lives as long as the entry.
    std::unordered_map<std::string_view, TSharedText> kept_;
};

} // namespace varnik
