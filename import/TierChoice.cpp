/*
 * Turns the tiers a user names, or the only possible ones, into a pair or team session.
 * ChooseTiers yields one entry for each observer, or nothing after writing the reasons to read;
 * AddSessionOfTiers then takes that choice, fetches each tier's events through eventsOf and
 * appends the session and its codes to read. The choice's File indexes the same files vector
 * throughout, so the vector must not be reordered between the two steps. One file means observers
 * are named by tier, several files that they are named by file stem.
 */
#include "import/TierChoice.h"

#include "import/NamesInMessages.h"

#include <algorithm>

namespace varnik::sources {
namespace {

bool Has(const std::vector<std::string>& ids, const std::string& tier) {
    return std::find(ids.begin(), ids.end(), tier) != ids.end();
}

// Checks against the ids passed in, which callers fill from All and not Choosable, so a tier left
// out of the automatic choice can still be named.
bool Found(const std::vector<TNamedText>& files, const std::vector<std::string>& ids,
           std::size_t file, const std::string& tier, TSourceRead& read) {
    if (Has(ids, tier))
        return true;
    read.Error(files[file].File, 0, {},
               "the file has no tier " + InQuotes(tier) + " (it has " + QuotedList(ids) + ")");
    return false;
}

// A team of tiers of one file: each named tier once.
std::vector<TTierChoice> ChooseTeamInOneFile(const std::vector<TNamedText>& files,
                                             const TFileTiers& ids,
                                             const std::vector<std::string>& tiers,
                                             TSourceRead& read) {
    if (const std::string twice = RepeatedName(tiers); !twice.empty()) {
        read.Error(files[0].File, 0, {}, "the tier " + InQuotes(twice) + " is named twice");
        return {};
    }
    std::vector<TTierChoice> choice;
    // The loop goes on after a missing tier, so one run reports every wrong name.
    for (const std::string& tier : tiers) {
        if (Found(files, ids.All, 0, tier, read))
            choice.push_back({0, tier});
    }
    // All or nothing: with one of three tiers missing, the two found would otherwise pass for a
    // pair.
    return choice.size() == tiers.size() ? choice : std::vector<TTierChoice>{};
}

std::vector<TTierChoice> ChooseInOneFile(const std::vector<TNamedText>& files,
                                         const TFileTiers& ids, std::vector<std::string> tiers,
                                         bool teams, TSourceRead& read) {
    // A team needs more than two tiers, named or choosable. Two named tiers out of five stay a
    // pair even with teams on, and a single name falls through to the error below.
    if (teams && (tiers.size() > 2 || (tiers.empty() && ids.Choosable.size() > 2)))
        return ChooseTeamInOneFile(files, ids, tiers.empty() ? ids.Choosable : tiers, read);
    if (tiers.empty()) {
        tiers = ids.Choosable;
        // Without names the pair is taken only when there is no doubt: one or three choosable
        // tiers are refused with the list to pick from.
        if (tiers.size() != 2) {
            read.Error(files[0].File, 0, {},
                       "the file has " + Counted(tiers.size(), "tier") + " (" + QuotedList(tiers) +
                           "); name the two to compare with --tier twice");
            return {};
        }
    }
    if (tiers.size() != 2) {
        read.Error(files[0].File, 0, {},
                   "name two tiers of one file with --tier, or give two files");
        return {};
    }
    bool found = Found(files, ids.All, 0, tiers[0], read);
    // Found stands before && so that the second tier is looked up, and its error written, even
    // when the first is missing.
    found = Found(files, ids.All, 0, tiers[1], read) && found;
    if (!found)
        return {};
    return {{0, tiers[0]}, {0, tiers[1]}};
}

} // namespace

std::string FileStem(const std::string& file) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept. Both slashes count on every platform.
    std::string name = file.substr(file.find_last_of("/\\") + 1);
    const std::size_t dot = name.rfind('.');
    // Only the last ending goes: "a.b.eaf" gives "a.b". A leading dot is part of the name, so
    // ".eaf" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string QuotedList(const std::vector<std::string>& names) {
    return QuotedNames(names);
}

std::vector<TTierChoice> ChooseTiers(const std::vector<TNamedText>& files,
                                     const std::vector<TFileTiers>& tiers,
                                     const std::vector<std::string>& named, std::string_view kind,
                                     TSourceRead& read, bool teams) {
    // A single file has its own rules, since its tiers are the observers; below, each file is one
    // observer.
    if (files.size() == 1)
        return ChooseInOneFile(files, tiers[0], named, teams, read);
    if (files.size() != 2 && !teams) {
        read.Error(files[2].File, 0, {},
                   "import " + std::string(kind) +
                       " one at a time (two tiers) or two at a time (one tier each), not " +
                       std::to_string(files.size()));
        return {};
    }
    // No name and one name both pass here: the loop then takes each file's only tier, or looks for
    // the same name in every file. Two names for three files are refused, as nothing tells which
    // file goes without.
    if (named.size() >= 2 && named.size() != files.size()) {
        read.Error(files[0].File, 0, {},
                   "name one tier of every file with --tier, or one tier for each of the " +
                       std::to_string(files.size()) + " files, not " +
                       std::to_string(named.size()));
        return {};
    }
    std::vector<TTierChoice> choice;
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::string tier;
        if (named.size() == 1) {
            tier = named[0];
        } else if (named.size() == files.size()) {
            // Names are matched to files by position, so the order of the --tier options must
            // follow that of the files.
            tier = named[f];
        } else if (tiers[f].Choosable.size() == 1) {
            tier = tiers[f].Choosable[0];
        } else {
            read.Error(files[f].File, 0, {},
                       "the file has " + Counted(tiers[f].Choosable.size(), "tier") + " (" +
                           QuotedList(tiers[f].Choosable) +
                           "); name the one to compare with --tier");
            // Goes on to the next file so that each file's problem is reported in the same run.
            continue;
        }
        if (Found(files, tiers[f].All, f, tier, read))
            choice.push_back({f, tier});
    }
    // A skipped file would shift the later observers, so a partial choice is dropped. On success
    // entry f belongs to file f.
    if (choice.size() != files.size())
        return {};
    return choice;
}

// Reads choice[0] and choice[1], so it needs a full pair. For a.eaf and b.eaf with the tier Gaze
// the session is "a+b Gaze"; for two tiers of a.eaf it is "a". With different tiers in the two
// files, only the first one's name appears.
void NameSession(const std::vector<TNamedText>& files, const std::vector<TTierChoice>& choice,
                 TTimedSession& session) {
    for (int o = 0; o < 2; ++o)
        session.ObserverNames[o] =
            files.size() == 1 ? choice[o].Tier : FileStem(files[choice[o].File].File);
    session.Name = files.size() == 1 ? FileStem(files[0].File)
                                     : FileStem(files[0].File) + "+" + FileStem(files[1].File) +
                                           " " + choice[0].Tier;
}

TTimedSession
SessionOfTiers(const std::vector<TNamedText>& files, const std::vector<TTierChoice>& choice,
               const std::function<const std::vector<TTimedEvent>&(const TTierChoice&)>& eventsOf,
               std::vector<std::string>& codes) {
    TTimedSession session;
    NameSession(files, choice, session);
    for (int o = 0; o < 2; ++o) {
        session.Events[o] = eventsOf(choice[o]);
        // Codes are gathered before sorting, so they are added in the order eventsOf gives them,
        // the first observer's before the second's.
        for (const TTimedEvent& event : session.Events[o])
            AddCode(codes, event.Code);
    }
    // SortByOnset works on a vector of sessions, hence the vector of one, from which the session
    // is moved out again.
    std::vector<TTimedSession> sessions{std::move(session)};
    SortByOnset(sessions);
    return std::move(sessions.front());
}

TTimedTeamSession
TeamSessionOfTiers(const std::vector<TNamedText>& files, const std::vector<TTierChoice>& choice,
                   const std::function<std::vector<TTimedEvent>(const TTierChoice&)>& eventsOf) {
    TTimedTeamSession session;
    session.Name = FileStem(files[0].File);
    for (const TTierChoice& chosen : choice) {
        const bool oneFile = files.size() == 1;
        session.ObserverNames.push_back(oneFile ? chosen.Tier : FileStem(files[chosen.File].File));
        // The first file's stem already opens the name; the others are joined to it, as in "a+b+c
        // Gaze".
        if (!oneFile && chosen.File > 0) {
            // Appended apart: g++ 12 warns (-Wrestrict) about "+" + std::string here.
            session.Name += '+';
            session.Name += FileStem(files[chosen.File].File);
        }
        session.Events.push_back(eventsOf(chosen));
        // One part and one suffix per observer, in the order of ObserverNames; for a single file
        // both lists stay empty.
        if (!oneFile) {
            session.NameParts.push_back(FileStem(files[chosen.File].File));
            session.NameSuffixes.push_back(" " + chosen.Tier);
        }
    }
    if (files.size() > 1) {
        session.Name += ' ';
        session.Name += choice[0].Tier;
    }
    std::vector<TTimedTeamSession> sessions{std::move(session)};
    SortByOnset(sessions);
    return std::move(sessions.front());
}

void AddSessionOfTiers(
    const std::vector<TNamedText>& files, const std::vector<TTierChoice>& choice,
    const std::function<const std::vector<TTimedEvent>&(const TTierChoice&)>& eventsOf,
    TSourceRead& read) {
    // The choice must be a successful one: an empty result of ChooseTiers is not caught here and
    // would go down the team branch.
    if (choice.size() == 2) {
        read.Sessions.push_back(SessionOfTiers(files, choice, eventsOf, read.Codes));
        return;
    }
    read.TeamSessions.push_back(TeamSessionOfTiers(files, choice, [&](const TTierChoice& chosen) {
        const std::vector<TTimedEvent>& events = eventsOf(chosen);
        for (const TTimedEvent& event : events)
            AddCode(read.Codes, event.Code);
        // Returns a copy, as TeamSessionOfTiers takes its events by value while eventsOf hands out
        // a reference.
        return events;
    }));
}

} // namespace varnik::sources
