/*
 * Reads a table with one event per row into sessions that set observers side by side. The header
 * fixes the columns, each row is checked and filed under its session and observer, and only after
 * the last row are the observers chosen and their lists moved into the result. This order matters
 * because the observers present are not known until every row is read. Problems are gathered
 * rather than thrown, and a single error empties the sessions of the result. The free functions at
 * the end answer questions about a table without building its events.
 */
#include "import/TidyTable.h"

#include "core/state/SharedTexts.h"
#include "import/TableHeader.h"
#include "import/TableText.h"
#include "import/TimeText.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace varnik::sources {
namespace {

// The four plain indexes mean something only once Header has found all of them; the two optional
// ones stay empty when the table lacks the column.
struct TTidyColumns {
    std::size_t Session = 0, Observer = 0, Onset = 0, Code = 0;
    std::optional<std::size_t> Segment, Offset;
};

// One session's events per observer name, before the two observers are chosen.
struct TTidySession {
    std::string Name;
    // A list is made only when an event is about to be added, so a name in this map had at least
    // one row in the session.
    std::map<std::string, std::vector<TTimedEvent>> ByObserver;
};

// Serves one table: Read moves the result out at its end, and choosing the observers moves the
// event lists out of sessions_.
class TTidyReader {
public:
    TTidyReader(const std::string& file, const std::vector<std::string>& observers, bool teams)
        : file_(file), wanted_(observers), teams_(teams) {}

    TSourceRead Read(std::string_view text, char delimiter) {
        bool broken = false; // a broken quote hides the rows of its piece, the header too
        try {
            ForEachRecord(text, delimiter, [this](TCsvRecord& record) { Row(record); });
        } catch (const CsvError& error) {
            read_.Error(file_, error.Line(), {}, error.what());
            broken = true;
        }
        if (!headerSeen_ && !broken)
            read_.Error(file_, 1, {},
                        "the table is empty; its first line must name the columns " +
                            std::string(Needed));
        // Rows after the first error are not stored, so choosing from what is left could report
        // observers or events as missing that the table does hold.
        if (!read_.HasErrors())
            ChooseObservers();
        // Asked again because choosing the observers can itself add errors after some sessions
        // have been built. Codes and Problems are kept.
        if (read_.HasErrors()) {
            read_.Sessions.clear();
            read_.TeamSessions.clear();
        }
        return std::move(read_);
    }

private:
    static constexpr const char* Needed = "session, observer, onset and code";

    void Row(TCsvRecord& record) {
        if (!headerSeen_) {
            headerSeen_ = true;
            Header(record);
            return;
        }
        // A refused header is reported once, and its rows are then passed over, as there are no
        // columns to read them by.
        if (!columnsFound_)
            return;
        // Every column index comes from the header and is below width_, so this check lets the
        // code below index the fields directly.
        if (record.Fields.size() != width_) {
            read_.Error(file_, record.Line, {},
                        std::to_string(record.Fields.size()) + " fields where the header has " +
                            std::to_string(width_));
            return;
        }
        TTimedEvent event;
        bool newCode = false;
        event.Code = codes_.Kept(record.Fields[columns_.Code], &newCode);
        event.Origin = {fileName_, record.Line, 0, {}};
        // The checks do not return at the first fault, so a row with an empty code and a bad onset
        // gets both messages.
        if (event.Code.empty())
            read_.Error(file_, record.Line, {}, "the code is empty");
        const std::optional<double> onset = Time(record, columns_.Onset, "onset");
        if (onset)
            event.Onset = *onset;
        // An empty offset field is no error: the event then simply has no offset.
        if (columns_.Offset && !record.Fields[*columns_.Offset].empty()) {
            event.Offset = Time(record, *columns_.Offset, "offset");
            // Equal times pass: with an onset of 4.2 an offset of 4.2 is accepted and one of 4.1
            // refused. The comparison needs both times to have been read, so a bad onset does not
            // bring a second message here.
            if (event.Offset && onset && *event.Offset < *onset)
                read_.Error(file_, record.Line, {},
                            "the offset " + SecondsText(*event.Offset) +
                                " comes before the onset " + SecondsText(*onset));
        }
        if (columns_.Segment)
            event.Segment = segments_.Kept(record.Fields[*columns_.Segment]);
        const std::string& observer = record.Fields[columns_.Observer];
        if (observer.empty())
            read_.Error(file_, record.Line, {}, "the observer is empty");
        if (read_.HasErrors())
            return; // nothing is kept once the table is known to be refused
        // AddCode searches the whole list, so it is called only for a code that Kept has flagged
        // as new, not for each row.
        if (newCode)
            AddCode(read_.Codes, event.Code);
        EventsOf(record.Fields[columns_.Session], observer).push_back(std::move(event));
    }

    // The list of a session's observer; rows of one session and observer usually follow each
    // other, so the last one is kept at hand.
    std::vector<TTimedEvent>& EventsOf(const std::string& session, const std::string& observer) {
        if (!last_ || session != lastSession_ || observer != lastObserver_) {
            // The length of the list being left is read before Session() is called, as that call
            // may move the sessions. After lists of 300 and 200 events, a new one reserves 300.
            if (last_)
                longestList_ = std::max(longestList_, last_->size());
            // Session() may add a session and so move the others: the list is looked up anew.
            last_ = &Session(session).ByObserver[observer];
            // Sessions are much alike: a new list takes room for the longest so far at once,
            // not in doublings that each copy it.
            if (last_->empty())
                last_->reserve(longestList_);
            lastSession_ = session;
            lastObserver_ = observer;
        }
        return *last_;
    }

    // Gives nullopt both for text that is no time and for a negative time, each already reported;
    // zero is accepted. The caller need only skip the value.
    std::optional<double> Time(const TCsvRecord& record, std::size_t column, const char* what) {
        const std::string& text = record.Fields[column];
        const std::optional<double> seconds = ParseSeconds(text);
        if (!seconds) {
            read_.Error(file_, record.Line, {},
                        std::string("the ") + what + " " + InQuotes(text) +
                            " is not a time in seconds");
        } else if (*seconds < 0) {
            read_.Error(file_, record.Line, {},
                        std::string("the ") + what + " " + InQuotes(text) + " is negative");
            return std::nullopt;
        }
        return seconds;
    }

    void Header(const TCsvRecord& record) {
        const TTableHeader header(record.Fields);
        width_ = record.Fields.size();
        std::vector<std::string> missing;
        // Missing names are collected so that one message gives them all: a header of session and
        // code is told that it lacks "observer, onset".
        auto need = [&](const char* name, std::size_t& column) {
            if (const auto found = header.Find({name}))
                column = *found;
            else
                missing.push_back(name);
        };
        need("session", columns_.Session);
        need("observer", columns_.Observer);
        need("onset", columns_.Onset);
        need("code", columns_.Code);
        columns_.Segment = header.Find({"segment"});
        columns_.Offset = header.Find({"offset"});
        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing)
                names += (names.empty() ? "" : ", ") + name;
            read_.Error(file_, record.Line, {},
                        "the header has no column " + names + " (a tidy table needs " + Needed +
                            "; segment and offset are optional)");
            return;
        }
        // Set only when all four needed columns are found; until then Row reads no data.
        columnsFound_ = true;
    }

    TTidySession& Session(const std::string& name) {
        // For a known name emplace changes nothing and gives the index stored before. For a new
        // one the size is the place that push_back fills next, so index and vector stay in step.
        // Sessions keep the order of their first rows, and rows of one session need not be
        // adjacent.
        const auto [found, added] = sessionIndex_.emplace(name, sessions_.size());
        if (added)
            sessions_.push_back({name, {}});
        return sessions_[found->second];
    }

    std::vector<std::string> ObserversInFile() const {
        std::vector<std::string> names;
        for (const TTidySession& session : sessions_) {
            for (const auto& [name, events] : session.ByObserver)
                AddCode(names, name);
        }
        // Each session's map is sorted, but their union need not be: a first session of B and a
        // second of A give B, A. Sorting makes the order of the observers independent of the order
        // of rows.
        std::sort(names.begin(), names.end());
        return names;
    }

    void ChooseObservers() {
        std::vector<std::string> two = wanted_;
        const std::vector<std::string> found = ObserversInFile();
        // A team is more than two observers, named or, when none is named, found. With teams
        // allowed but only A and B in the table, the sessions are still built as a pair's.
        if (teams_ && (two.size() > 2 || (two.empty() && found.size() > 2))) {
            ChooseTeam(two.empty() ? found : two, found);
            return;
        }
        if (two.empty()) {
            if (found.size() != 2) {
                std::string names;
                for (const std::string& name : found)
                    names += (names.empty() ? "" : ", ") + InQuotes(name);
                read_.Error(file_, 0, {},
                            "the table holds " + std::to_string(found.size()) + " observers (" +
                                names + "); name the two to compare with --observer twice");
                return;
            }
            two = found;
        }
        for (const std::string& name : two) {
            if (std::find(found.begin(), found.end(), name) == found.end())
                read_.Error(file_, 0, {}, "the table has no observer " + InQuotes(name));
        }
        for (TTidySession& tidy : sessions_) {
            TTimedSession session;
            session.Name = tidy.Name;
            for (int o = 0; o < 2; ++o) {
                session.ObserverNames[o] = two[o];
                // Looked up with find, as a session may lack this observer; the list then stays
                // empty for the checks below.
                auto events = tidy.ByObserver.find(two[o]);
                if (events != tidy.ByObserver.end())
                    session.Events[o] = std::move(events->second);
            }
            if (session.Events[0].empty() && session.Events[1].empty())
                continue; // a session of other observers only
            for (int o = 0; o < 2; ++o) {
                // At most one of the two lists is empty here, so the other has a front to place
                // the error at. The lists are not sorted yet, so that is the observer's first row
                // in the file.
                if (session.Events[o].empty())
                    read_.Error(file_, session.Events[1 - o].front().Origin.Line, {},
                                "session " + InQuotes(tidy.Name) + " has no events of observer " +
                                    InQuotes(two[o]));
            }
            read_.Sessions.push_back(std::move(session));
        }
        SortByOnset(read_.Sessions);
    }

    // Every session of the team's observers, as a pair's of its two; a session of none of
    // them is left out, one that lacks some of them is an error.
    void ChooseTeam(const std::vector<std::string>& team, const std::vector<std::string>& found) {
        // Refused before any list is moved: the second mention would find the events already taken
        // by the first and be reported as missing. Only a list given by the caller can repeat a
        // name, since the names found in the table are distinct.
        if (const std::string twice = RepeatedName(team); !twice.empty()) {
            read_.Error(file_, 0, {}, "the observer " + InQuotes(twice) + " is named twice");
            return;
        }
        for (const std::string& name : team) {
            if (std::find(found.begin(), found.end(), name) == found.end())
                read_.Error(file_, 0, {}, "the table has no observer " + InQuotes(name));
        }
        for (TTidySession& tidy : sessions_) {
            TTimedTeamSession session;
            session.Name = tidy.Name;
            session.ObserverNames = team;
            int someLine = 0; // a row of the session, to place a missing observer at
            for (const std::string& name : team) {
                auto events = tidy.ByObserver.find(name);
                // A list is added even for an absent observer, so that Events[o] always belongs to
                // team[o].
                session.Events.emplace_back();
                if (events != tidy.ByObserver.end()) {
                    session.Events.back() = std::move(events->second);
                    if (someLine == 0 && !session.Events.back().empty())
                        someLine = session.Events.back().front().Origin.Line;
                }
            }
            if (someLine == 0)
                continue; // a session of other observers only
            for (std::size_t o = 0; o < team.size(); ++o) {
                if (session.Events[o].empty())
                    read_.Error(file_, someLine, {},
                                "session " + InQuotes(tidy.Name) + " has no events of observer " +
                                    InQuotes(team[o]));
            }
            read_.TeamSessions.push_back(std::move(session));
        }
        SortByOnset(read_.TeamSessions);
    }

    // A reference, so the caller's string must outlive the reader.
    const std::string& file_;
    std::vector<std::string> wanted_;
    bool teams_ = false;
    TSourceRead read_;
    bool headerSeen_ = false;
    bool columnsFound_ = false;
    std::size_t width_ = 0;
    TTidyColumns columns_;
    std::map<std::string, std::size_t> sessionIndex_;
    std::vector<TTidySession> sessions_;
    // Built from file_, which must therefore stay declared above it: members are initialised in
    // order of declaration.
    TSharedText fileName_{file_};
    TSharedTexts codes_; // read_.Codes, to look up
    TSharedTexts segments_;
    std::vector<TTimedEvent>* last_ = nullptr; // lastSession_'s events of lastObserver_
    std::string lastSession_, lastObserver_;
    std::size_t longestList_ = 0; // of the lists left so far
};

} // namespace

// Parses only the header line, so it is cheap on a large table. An empty text lacks all four
// columns.
std::vector<std::string> MissingTidyColumns(std::string_view text, char delimiter) {
    const TTableHeader header(FirstRecordFields(text, delimiter));
    std::vector<std::string> missing;
    for (const char* name : {"session", "observer", "onset", "code"}) {
        if (!header.Find({name}))
            missing.push_back(name);
    }
    return missing;
}

bool LooksLikeTidyTable(std::string_view text, char delimiter) {
    return MissingTidyColumns(text, delimiter).empty();
}

TSourceRead ReadTidyTable(const std::string& file, std::string_view text, char delimiter,
                          const std::vector<std::string>& observers, bool teams) {
    return TTidyReader(file, observers, teams).Read(text, delimiter);
}

// Lists the observers in order of first appearance, not sorted. Rows are not checked against the
// header's width or for valid times, so a table that ReadTidyTable refuses can still give its
// names.
std::vector<std::string> TidyObservers(std::string_view text, char delimiter) {
    std::vector<std::string> observers;
    std::optional<std::size_t> column;
    bool header = true;
    try {
        ForEachRecord(text, delimiter, [&](TCsvRecord& record) {
            if (header) {
                header = false;
                column = TTableHeader(record.Fields).Find({"observer"});
                return;
            }
            if (!column)
                return;
            // A row too short to reach the column gives an empty name here, which is skipped.
            const std::string& name = FieldOf(record, *column);
            if (!name.empty() &&
                std::find(observers.begin(), observers.end(), name) == observers.end())
                observers.push_back(name);
        });
    } catch (const CsvError&) {
        // Names gathered before the error are dropped, so a broken table gives no list rather than
        // a partial one.
        return {};
    }
    return observers;
}

} // namespace varnik::sources
