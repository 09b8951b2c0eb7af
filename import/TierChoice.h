#pragma once
// Which tiers of tier-based sources (ELAN, Praat) are the two observers: two tiers of one file,
// one tier of each of two files, or, when none is named, the only two tiers of a file or the
// only tier of each of two files.

#include "import/SourceRead.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {

struct TTierChoice {
    std::size_t File = 0;
    std::string Tier;
};

// A file's tiers: every one (a tier named by the user must be one of them) and those chosen
// when none is named (ELAN's empty tier "default" is not).
struct TFileTiers {
    std::vector<std::string> All;
    std::vector<std::string> Choosable;
};

// tiers: each file's, in file order; kind names the files in a message ("ELAN files").
// Problems go to read; an empty result when the choice fails.
std::vector<TTierChoice> ChooseTiers(const std::vector<TNamedText>& files,
                                     const std::vector<TFileTiers>& tiers,
                                     const std::vector<std::string>& named, std::string_view kind,
                                     TSourceRead& read);

// The session's name and observers for a choice of two tiers: the file's stem and the tiers'
// names for one file; the files' stems for two.
void NameSession(const std::vector<TNamedText>& files, const std::vector<TTierChoice>& choice,
                 TTimedSession& session);

// The session of the two chosen tiers, named as NameSession names it, each observer's events
// those eventsOf gives for its tier, in order of onset; their codes are added to codes.
TTimedSession
SessionOfTiers(const std::vector<TNamedText>& files, const std::vector<TTierChoice>& choice,
               const std::function<const std::vector<TTimedEvent>&(const TTierChoice&)>& eventsOf,
               std::vector<std::string>& codes);

// A file's name without its folder and its ending.
std::string FileStem(const std::string& file);

// 'a', 'b', 'c'
std::string QuotedList(const std::vector<std::string>& names);

} // namespace varnik::sources
