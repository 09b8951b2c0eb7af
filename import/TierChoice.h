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
// Problems go to read; an empty result when the choice fails. With teams (TSourceSelectors'
// Teams) also a team where a pair is refused: three or more tiers of one file (named, or all
// of it), or one tier of each of three or more files (one name, one per file, or the only one).
std::vector<TTierChoice> ChooseTiers(const std::vector<TNamedText>& files,
                                     const std::vector<TFileTiers>& tiers,
                                     const std::vector<std::string>& named, std::string_view kind,
                                     TSourceRead& read, bool teams = false);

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

// The team session of three or more chosen tiers: named and its observers named as
// NameSession does for a pair (the file's stem and the tiers; the files' stems), each
// observer's events those eventsOf gives, in order of onset.
TTimedTeamSession
TeamSessionOfTiers(const std::vector<TNamedText>& files, const std::vector<TTierChoice>& choice,
                   const std::function<std::vector<TTimedEvent>(const TTierChoice&)>& eventsOf);

// The session of the chosen tiers into read: a pair's for two, a team's for more; their codes
// added to read's.
void AddSessionOfTiers(
    const std::vector<TNamedText>& files, const std::vector<TTierChoice>& choice,
    const std::function<const std::vector<TTimedEvent>&(const TTierChoice&)>& eventsOf,
    TSourceRead& read);

// A file's name without its folder and its ending.
std::string FileStem(const std::string& file);

// 'a', 'b', 'c'
std::string QuotedList(const std::vector<std::string>& names);

} // namespace varnik::sources
