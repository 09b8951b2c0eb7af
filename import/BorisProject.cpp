/*
 * Turns the text of a BORIS project into timed sessions of two observers, or into one session of a
 * whole team. A streaming pass over the JSON first collects the ethogram, the subjects, the media
 * names and the raw events; the reader then chooses which observations belong together and pairs
 * their states. The choice waits for the end of the parse because the ethogram may stand after the
 * observations in the text. Both steps report into one shared TSourceRead, and an error from
 * either leaves the result without sessions. Two free functions at the end recognise a project and
 * list its observations without importing it.
 */
#include "import/BorisProject.h"

#include "core/state/SharedTexts.h"
#include "import/BorisConventions.h"
#include "import/FieldLimit.h"
#include "import/NamesInMessages.h"
#include "import/StatePairing.h"
#include "import/TimeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace varnik::sources {
namespace {

using TJson = nlohmann::json;

std::string Key(const std::string& id) {
    return "[\"" + id + "\"]";
}

// Line and column of a byte offset, for a parse error.
std::pair<int, int> LineColumn(std::string_view text, std::size_t byte) {
    byte = std::min(byte, text.size());
    const std::string_view before = text.substr(0, byte);
    const int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? byte : byte - lineStart - 1;
    return {line, static_cast<int>(column) + 1};
}

// A JSON value that is not an object or an array, as far as the project's fields need it.
struct TScalar {
    // Object and List mark a nested value whose content is not kept; Text is then empty, as it is
    // for Null.
    enum class TKind { Null, Bool, Number, String, Object, List } Kind = TKind::Null;
    double Number = 0;
    std::string Text; // a string's text, a number or true or false as written
};

// Why a value is no time, as the message says it.
std::string NotATime(const TScalar& value) {
    switch (value.Kind) {
    case TScalar::TKind::String:
        return "the time \"" + value.Text + "\" is not a number";
    case TScalar::TKind::Number:
    case TScalar::TKind::Bool:
        return "the time " + value.Text + " is not a number";
    case TScalar::TKind::Object:
        return "the time is an object, not a number";
    case TScalar::TKind::List:
        return "the time is a list, not a number";
    case TScalar::TKind::Null:
        break;
    }
    return "the time is null, not a number";
}

struct TObservation {
    std::string Media;
    bool HasEvents = false;
    bool Wanted = false; // its events are kept
    std::vector<TRawEvent> Raw;
    TSharedText EventsPath; // the path of its list of events, which its events share
};

// Where the parser stands: one frame per open object or array.
struct TFrame {
    bool Array = false;
    std::string Key;            // an object's current key
    // Moves on when an element ends, not when it begins: while an element is read this is its
    // index from 0, and after it the number of elements finished.
    std::size_t Index = 0;      // an array's current element
    std::set<std::string> Keys; // an object's keys so far: a key given twice is refused
};

// The project read as a stream of JSON events: only the ethogram, the subjects, each
// observation's media file and its events are kept, the events already as the import's
// own, so a project of a hundred megabytes never stands in memory as a JSON tree.
class TProjectSax : public nlohmann::json_sax<TJson> {
public:
    // Holds references to file, selectors and read, so all three must outlive the parse. An empty
    // wantedIds_ means that every observation is wanted, not that none is.
    TProjectSax(const std::string& file, const TImportSelectors& selectors, TSourceRead& read)
        : file_(file), selectors_(selectors), read_(read) {
        for (const std::string& id : selectors.Observations)
            wantedIds_.insert(id);
    }

    std::set<std::string> Declared, States, Subjects;
    std::vector<std::string> DeclaredOrder; // the ethogram's codes in its order
    std::map<std::string, TObservation> Observations;
    std::vector<std::string> ObservationOrder;
    bool HasObservations = false;
    std::optional<std::pair<std::size_t, std::string>> Failure; // byte, reason
    bool NumberTooLarge = false; // the failure is a number beyond a double's range

    // Returning true keeps the parser going, so a fault in the content is reported and reading
    // continues, and one import can tell several. parse_error is the one handler that returns
    // false and ends the parse.
    bool null() override { return Value({}); }
    bool boolean(bool value) override {
        return Value({TScalar::TKind::Bool, 0, value ? "true" : "false"});
    }
    bool number_integer(number_integer_t value) override {
        return Value({TScalar::TKind::Number, static_cast<double>(value), std::to_string(value)});
    }
    bool number_unsigned(number_unsigned_t value) override {
        return Value({TScalar::TKind::Number, static_cast<double>(value), std::to_string(value)});
    }
    // The text is kept as the file writes it, because a number can also stand where a modifier is
    // expected: 1.50 then joins the code as "1.50", not as a reformatted double.
    bool number_float(number_float_t value, const string_t& text) override {
        return Value({TScalar::TKind::Number, value, text});
    }
    bool string(string_t& value) override {
        if (value.size() > MaxFieldBytes) {
            read_.Error(file_, 0, PathTo(stack_.empty() ? std::string() : stack_.back().Key),
                        FieldTooLong(value.size()));
            // The oversized text is replaced by an empty one but still goes through Value, so the
            // fields after it keep their positions. Marking the row as told stops Row from adding
            // "the event has no code" for the same fault.
            value = {};
            rowTold_ = inRow_; // its event says no more
        }
        return Value({TScalar::TKind::String, 0, std::move(value)});
    }
    // JSON text has no binary values; the base class demands the handler all the same.
    bool binary(binary_t&) override { return Value({}); }

    bool start_object(std::size_t) override {
        Open(false);
        return true;
    }
    bool key(string_t& name) override {
        if (name.size() > MaxFieldBytes) {
            read_.Error(file_, 0, PathTo({}), "a key: " + FieldTooLong(name.size()));
            name = {};
        }
        // A JSON reader keeps one of two values of a key, silently: two observations of one
        // id, or two lists of events, would lose or mix events.
        if (!stack_.back().Keys.insert(name).second)
            read_.Error(file_, 0, PathTo(name),
                        "the key \"" + name +
                            "\" is given twice in one object; each key may "
                            "stand once");
        // Set after the messages above, which therefore take the new name through PathTo: until
        // here the frame still holds the previous key.
        stack_.back().Key = std::move(name);
        return true;
    }
    bool end_object() override {
        Close();
        return true;
    }
    bool start_array(std::size_t) override {
        // Four open frames are the root, the observations object, one observation and its events
        // list, so the array opening now is one event. A list nested in an event opens at depth 5
        // and must not reset the row.
        if (InEvents() && stack_.size() == 4) {
            row_.clear();
            inRow_ = true;
            rowTold_ = false;
        }
        Open(true);
        return true;
    }
    bool end_array() override {
        Close();
        // Close has popped a frame already. Depth 4 means that the event itself ended; the end of
        // a list nested in it leaves depth 5, and the row stays open.
        if (inRow_ && stack_.size() == 4) {
            inRow_ = false;
            Row();
        }
        return true;
    }
    // The reason from the error's kind and the text read last, not from the library's wording.
    bool parse_error(std::size_t position, const std::string& lastRead,
                     const nlohmann::detail::exception& error) override {
        constexpr int NumberOutOfRange = 406; // nlohmann's out_of_range id for a number
        NumberTooLarge = error.id == NumberOutOfRange;
        // A number beyond a double's range is complete JSON, only too large.
        Failure = {position, NumberTooLarge ? "the number '" + lastRead + "' is too large"
                                            : "a syntax error; last read: '" + lastRead + "'"};
        return false;
    }

private:
    // Keys from the root: stack_[0] is the root object, stack_[1] an entry of it, ...
    const std::string& KeyAt(std::size_t depth) const { return stack_[depth].Key; }

    bool InObservation() const {
        return stack_.size() >= 2 && !stack_[0].Array && KeyAt(0) == "observations" &&
               !stack_[1].Array;
    }
    bool InEvents() const {
        return stack_.size() >= 3 && InObservation() && !stack_[2].Array && KeyAt(2) == "events" &&
               stack_.size() >= 4 && stack_[3].Array;
    }

    // Runs before the new frame is pushed, so the depths tested here are those of the parent:
    // depth 2 with an object opening is an observation, depth 3 with an array under "events" is
    // its list.
    void Open(bool array) {
        // An observation opens: its id is the key of the observations object.
        if (!array && stack_.size() == 2 && InObservation()) {
            const std::string& id = KeyAt(1);
            TObservation& observation = Observations[id];
            observation.Wanted = wantedIds_.empty() || wantedIds_.count(id) != 0;
            ObservationOrder.push_back(id);
        }
        // Only an object counts. A list under "observations" leaves the flag false, and Read then
        // refuses the text as no BORIS project.
        if (stack_.size() == 1 && !array && KeyAt(0) == "observations")
            HasObservations = true;
        if (array && stack_.size() == 3 && InObservation() && KeyAt(2) == "events")
            Observations[KeyAt(1)].HasEvents = true;
        // The placeholder holds the nested value's position. Without it, [1.5, {}, "eat"] would
        // give a row of two fields, with the code in the subject's place.
        if (inRow_ && stack_.size() == 5) // a nested value in an event is none of its fields
            row_.push_back({array ? TScalar::TKind::List : TScalar::TKind::Object, 0, {}});
        stack_.push_back({array, {}, 0, {}});
    }

    void Close() {
        stack_.pop_back();
        Advance();
    }

    // The value just finished was an element of the innermost array, if that is what is open; an
    // object needs no step, since its next key names the next value.
    void Advance() {
        if (!stack_.empty() && stack_.back().Array)
            ++stack_.back().Index;
    }

    bool Value(TScalar value) {
        // The depth tells what a scalar is: 5 inside an event is one of its fields, 4 in the
        // events list is an entry that should have been a list, 3 is a setting such as
        // behaviors_conf.N.code, and 5 under "file" is a media name. Advance comes last because
        // these branches need the index of the value itself.
        const std::size_t depth = stack_.size();
        if (inRow_ && depth == 5)
            row_.push_back(std::move(value));
        else if (depth == 4 && InEvents())
            NotAList();
        else if (depth == 3 && !stack_[1].Array && value.Kind == TScalar::TKind::String)
            Setting(std::move(value.Text));
        else if (depth == 5 && InObservation() && KeyAt(2) == "file" && stack_[4].Array &&
                 stack_[4].Index == 0 && value.Kind == TScalar::TKind::String)
            Media(std::move(value.Text));
        Advance();
        return true;
    }

    // behaviors_conf.N.code / type and subjects_conf.N.name
    void Setting(std::string text) {
        const std::string& section = KeyAt(0);
        const std::string& field = KeyAt(2);
        if (section == "behaviors_conf") {
            // The code and the type of a behaviour may come in either order. With "eat" first,
            // pending holds "eat" until the type "State event" puts it into States; with the type
            // first, pending holds "state" and the code that follows goes into States at once.
            std::string& pending = pendingBehaviour_[KeyAt(1)];
            if (field == "code") {
                if (Declared.insert(text).second)
                    DeclaredOrder.push_back(text);
                if (pending == "state")
                    States.insert(text);
                pending = text;
            } else if (field == "type" && text.find("State") != std::string::npos) {
                if (!pending.empty() && pending != "state")
                    States.insert(pending);
                else
                    pending = "state";
            }
        } else if (section == "subjects_conf" && field == "name") {
            Subjects.insert(std::move(text));
        }
    }

    void Media(std::string media) {
        TObservation& observation = Observations[KeyAt(1)];
        // The first name that is not empty wins: "file": {"1": ["a.mp4", "b.mp4"], "2": ["c.mp4"]}
        // gives a.mp4. Value has let through only element 0 of each list.
        if (observation.Media.empty() && !media.empty())
            observation.Media = std::move(media);
    }

    // The path of name in the innermost open object, as the other messages write paths.
    std::string PathTo(const std::string& name) const {
        // For the first field of the third event of observation A this gives
        // observations["A"].events[2][0]. In an array the index is written and name is ignored; in
        // an object name replaces the frame's own key, which may be the one before.
        std::string path;
        for (std::size_t depth = 0; depth < stack_.size(); ++depth) {
            const TFrame& frame = stack_[depth];
            const std::string& key = depth + 1 == stack_.size() ? name : frame.Key;
            if (frame.Array)
                path += "[" + std::to_string(frame.Index) + "]";
            else
                path += depth == 0 ? key : depth == 1 ? Key(key) : "." + key;
        }
        return path;
    }

    std::string RowPath() const {
        // For use while the entry is still being read, when the index is its own. Row runs after
        // the index has moved on and so subtracts 1.
        return "observations" + Key(KeyAt(1)) + ".events[" + std::to_string(stack_[3].Index) + "]";
    }

    void NotAList() {
        read_.Error(file_, 0, RowPath(), "an event must be a list [time, subject, code, ...]");
    }

    void Row() {
        TObservation& observation = Observations[KeyAt(1)];
        // stack_[3].Index already counts this row.
        const std::string at =
            "observations" + Key(KeyAt(1)) + ".events[" + std::to_string(stack_[3].Index - 1) + "]";
        if (rowTold_)
            return;
        // Time, subject and code are required; a fourth field is looked at for modifiers, and
        // further ones are ignored.
        if (row_.size() < 3) {
            read_.Error(file_, 0, at, "an event must be a list [time, subject, code, ...]");
            return;
        }
        std::optional<double> time;
        if (row_[0].Kind == TScalar::TKind::Number)
            time = row_[0].Number;
        else if (row_[0].Kind == TScalar::TKind::String)
            time = ParseSeconds(row_[0].Text);
        if (!time) {
            read_.Error(file_, 0, at, NotATime(row_[0]));
            return;
        }
        if (*time < 0) {
            read_.Error(file_, 0, at, "the time " + SecondsText(*time) + " is negative");
            return;
        }
        const std::string& code = row_[2].Text;
        if (row_[2].Kind != TScalar::TKind::String || code.empty()) {
            read_.Error(file_, 0, at, "the event has no code");
            return;
        }
        // The checks above come first on purpose of order: a malformed event is an error even in
        // an observation nobody selected, or of another subject. Below this point events are
        // dropped without a message.
        if (!observation.Wanted)
            return;
        if (!SubjectMatches(selectors_.Subject, row_[1].Text))
            return;
        TRawEvent event;
        event.Subject = texts_.Kept(row_[1].Text);
        // The length of the bare code, before modifiers are added. Events cuts the text back to it
        // for the ethogram: "eat|fast" with length 3 is looked up as "eat".
        event.CodeLength = code.size();
        event.Event.Code = selectors_.WithModifiers && row_.size() > 3
                               ? texts_.Kept(CodeWithModifiers(code, {row_[3].Text}))
                               : texts_.Kept(code);
        event.Event.Onset = *time;
        if (observation.EventsPath.empty())
            observation.EventsPath = "observations" + Key(KeyAt(1)) + ".events";
        // The event's number counts from 1, because the index has passed this row already: the
        // first event has number 1, while the error messages above call it events[0]. All events
        // of an observation share one EventsPath instead of each holding its own.
        event.Event.Origin = {fileName_, 0, static_cast<int>(stack_[3].Index),
                              observation.EventsPath};
        observation.Raw.push_back(std::move(event));
    }

    // Must stay declared before fileName_, which is initialised from it: members are initialised
    // in the order of their declaration.
    const std::string& file_;
    TSharedText fileName_{file_};
    TSharedTexts texts_; // the events' codes
    const TImportSelectors& selectors_;
    TSourceRead& read_;
    std::set<std::string> wantedIds_;
    std::vector<TFrame> stack_;
    std::vector<TScalar> row_;
    bool inRow_ = false;
    bool rowTold_ = false; // the row's fault is told already
    // A behaviour's code, or "state" when its type came first and said so.
    std::map<std::string, std::string> pendingBehaviour_;
};

class TBorisReader {
public:
    TBorisReader(const std::string& file, const TImportSelectors& selectors)
        : file_(file), selectors_(selectors) {}

    // For one call per reader: the result is moved out of read_, and the counts and paired events
    // of this import stay behind in the members.
    TSourceRead Read(std::string_view text) {
        TProjectSax project(file_, selectors_, read_);
        const bool parsed = TJson::sax_parse(text, &project);
        if (!parsed || project.Failure) {
            const std::size_t byte = project.Failure ? project.Failure->first : text.size();
            const auto [line, column] = LineColumn(text, byte == 0 ? 0 : byte - 1);
            const std::string at = "at column " + std::to_string(column) + ": ";
            read_.Error(file_, line, {},
                        project.NumberTooLarge
                            ? "the project cannot be read " + at + project.Failure->second
                            : "the project is not complete JSON " + at +
                                  (project.Failure ? project.Failure->second : "it ends early"));
            read_.Sessions.clear();
            return std::move(read_);
        }
        if (!project.HasObservations) {
            read_.Error(file_, 0, "observations",
                        "not a BORIS project: it has no object \"observations\"");
            return std::move(read_);
        }
        // Points to a local of this function, so the methods that use project_ may run only from
        // here until Read returns.
        project_ = &project;
        for (const std::string& code : project.DeclaredOrder)
            AddCode(read_.Codes, code);
        CheckSubject();
        if (IsTeam()) {
            TeamSession(selectors_.Observations.empty() ? AllIds() : selectors_.Observations);
            if (read_.HasErrors())
                read_.TeamSessions.clear();
            return std::move(read_);
        }
        const auto pairs = Pairs();
        // Every use is counted before the first session is built, since Events keeps or releases
        // an observation by what is left. Pairs (A,B), (A,C) and (B,C) give each of the three a
        // count of 2.
        for (const auto& [first, second] : pairs) {
            ++usesLeft_[first];
            ++usesLeft_[second];
        }
        for (const auto& [first, second] : pairs)
            Session(first, second);
        // All or nothing: one faulty observation also drops the sessions of the pairs that were
        // read without fault, and the messages stay in the result.
        if (read_.HasErrors())
            read_.Sessions.clear();
        return std::move(read_);
    }

private:
    void CheckSubject() {
        // The request is checked only against subjects the project declares. Events without a
        // subject need no declaration, and a project that declares no subjects accepts any name
        // here.
        if (selectors_.Subject.empty() || selectors_.Subject == NoFocalSubject ||
            project_->Subjects.empty() || project_->Subjects.count(selectors_.Subject) != 0)
            return;
        read_.Error(file_, 0, "subjects_conf",
                    "the project has no subject " + InQuotes(selectors_.Subject));
    }

    std::vector<std::string> AllIds() const {
        std::vector<std::string> ids;
        for (const auto& [id, observation] : project_->Observations)
            ids.push_back(id);
        return ids;
    }

    // A team where a pair is refused: three or more observations named, or, none named, a
    // project of three or more observations all of one media file.
    bool IsTeam() const {
        if (!selectors_.Teams || selectors_.PairBy != TPairBy::Named)
            return false;
        // One or two named observations are left to Pairs, which takes two and reports an error
        // for one.
        if (!selectors_.Observations.empty())
            return selectors_.Observations.size() > 2;
        const auto& observations = project_->Observations;
        if (observations.size() < 3)
            return false;
        const std::string& media = observations.begin()->second.Media;
        // An empty media name proves nothing shared, so observations without media never form a
        // team by themselves.
        return !media.empty() &&
               std::all_of(observations.begin(), observations.end(),
                           [&media](const auto& entry) { return entry.second.Media == media; });
    }

    void TeamSession(const std::vector<std::string>& ids) {
        if (const std::string twice = RepeatedName(ids); !twice.empty())
            read_.Error(file_, 0, "observations",
                        "the observation " + InQuotes(twice) + " is named twice");
        for (const std::string& id : ids) {
            if (project_->Observations.count(id) == 0)
                read_.Error(file_, 0, "observations",
                            "the project has no observation " + InQuotes(id) + " (it has " +
                                IdList() + ")");
        }
        // Needed before the loop below: Events looks the id up with at(), which throws for an id
        // the project lacks.
        if (read_.HasErrors())
            return;
        TTimedTeamSession session;
        for (const std::string& id : ids) {
            // Each observation is in the one team session once, so this is its last use and Events
            // keeps no copy. The names, parts, suffixes and events are filled in step, one entry
            // per observer.
            usesLeft_[id] = 1;
            if (!session.Name.empty())
                session.Name += '+';
            session.Name += id;
            session.ObserverNames.push_back(id);
            session.NameParts.push_back(id);
            session.NameSuffixes.emplace_back();
            session.Events.push_back(Events(id));
            WarnWithoutEvents(session.Events.back(), id);
        }
        session.Recording = project_->Observations.at(ids.front()).Media;
        read_.TeamSessions.push_back(std::move(session));
    }

    // An observation coded as empty is a session without events of that observer: the
    // timed analysis counts every event of the other as unpaired.
    void WarnWithoutEvents(const std::vector<TTimedEvent>& events, const std::string& id) {
        // Silent once there is an error: the list may be empty because of that very fault, and the
        // sessions are discarded anyway.
        if (events.empty() && !read_.HasErrors())
            read_.Warning(file_, 0, "observations" + Key(id) + ".events",
                          "the observation has no events" +
                              (selectors_.Subject.empty()
                                   ? std::string()
                                   : " of subject " + InQuotes(selectors_.Subject)) +
                              ": read as a session without events");
    }

    std::string IdList() const {
        std::vector<std::string> ids;
        for (const auto& [id, observation] : project_->Observations)
            ids.push_back(id);
        return QuotedNames(ids);
    }

    std::vector<std::pair<std::string, std::string>> Pairs() {
        const auto& observations = project_->Observations;
        std::vector<std::pair<std::string, std::string>> pairs;
        // Named observations take precedence over pairing by media. Unknown ids and a wrong number
        // are both reported, and a pair is returned only when neither is wrong, because Session
        // looks its ids up with at().
        if (!selectors_.Observations.empty()) {
            bool known = true;
            for (const std::string& id : selectors_.Observations) {
                if (observations.count(id) == 0) {
                    read_.Error(file_, 0, "observations",
                                "the project has no observation " + InQuotes(id) + " (it has " +
                                    IdList() + ")");
                    known = false;
                }
            }
            if (selectors_.Observations.size() != 2)
                read_.Error(file_, 0, "observations",
                            "choose exactly two observations with --observation, not " +
                                std::to_string(selectors_.Observations.size()));
            else if (known)
                pairs.emplace_back(selectors_.Observations[0], selectors_.Observations[1]);
            return pairs;
        }
        if (selectors_.PairBy == TPairBy::Media)
            return PairsByMedia();
        if (observations.size() == 2) {
            // The map is sorted, so the observer with the smaller id comes first whatever the
            // order in the file: "ben" before "ana" there still gives the pair ana, ben.
            pairs.emplace_back(observations.begin()->first, std::next(observations.begin())->first);
            return pairs;
        }
        read_.Error(file_, 0, "observations",
                    "the project holds " + Counted(observations.size(), "observation") + " (" +
                        IdList() + "); choose two with --observation twice, or --pair-by media");
        return pairs;
    }

    // Every two observations of one media file, in the order of their ids.
    std::vector<std::pair<std::string, std::string>> PairsByMedia() {
        std::map<std::string, std::vector<std::string>> byMedia;
        for (const auto& [id, observation] : project_->Observations) {
            if (observation.Media.empty())
                read_.Warning(
                    file_, 0, "observations" + Key(id),
                    "the observation has no media file; it is left out of --pair-by media");
            else
                byMedia[observation.Media].push_back(id);
        }
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& [media, ids] : byMedia) {
            if (ids.size() < 2)
                read_.Warning(file_, 0, "observations" + Key(ids.front()),
                              "the only observation of " + InQuotes(media) +
                                  "; it has no partner to compare with");
            // Starting j after i gives each pair once and no observation with itself: ids a, b, c
            // give ab, ac and bc, and four ids give six pairs. A single id gives none, only the
            // warning above.
            for (std::size_t i = 0; i < ids.size(); ++i) {
                for (std::size_t j = i + 1; j < ids.size(); ++j)
                    pairs.emplace_back(ids[i], ids[j]);
            }
        }
        if (byMedia.empty())
            read_.Error(file_, 0, "observations", "no observation names a media file to pair by");
        return pairs;
    }

    static std::string MediaStem(const std::string& media) {
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // taken. "videos/day.1.mp4" gives "day.1"; a name whose only dot comes first, such as
        // ".mp4", stays whole.
        std::string name = media.substr(media.find_last_of("/\\") + 1);
        const std::size_t dot = name.rfind('.');
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }

    void Session(const std::string& first, const std::string& second) {
        TTimedSession session;
        const std::string& media = project_->Observations.at(first).Media;
        // By media, observations A and B of videos/cam1.mp4 are named "cam1 A+B"; otherwise "A+B".
        session.Name = selectors_.PairBy == TPairBy::Media && !media.empty()
                           ? MediaStem(media) + " " + first + "+" + second
                           : first + "+" + second;
        session.ObserverNames = {first, second};
        session.Recording = media;
        session.Events[0] = Events(first);
        session.Events[1] = Events(second);
        for (int o = 0; o < 2; ++o)
            WarnWithoutEvents(session.Events[o], session.ObserverNames[o]);
        read_.Sessions.push_back(std::move(session));
    }

    // An observation's events with its states paired; paired once, however many sessions
    // the observation is in.
    std::vector<TTimedEvent> Events(const std::string& id) {
        // usesLeft_ must hold the number of calls to come for this id before the first of them.
        // Each call takes one off, and the call that reaches 0 may move the events out instead of
        // copying them.
        const bool lastUse = --usesLeft_[id] == 0;
        const auto done = paired_.find(id);
        if (done != paired_.end()) {
            if (!lastUse)
                return done->second;
            std::vector<TTimedEvent> events = std::move(done->second);
            paired_.erase(done);
            return events;
        }
        TObservation& observation = project_->Observations.at(id);
        if (!observation.HasEvents) {
            read_.Error(file_, 0, "observations" + Key(id) + ".events",
                        "the observation has no list of events");
            return {};
        }
        for (TRawEvent& event : observation.Raw) {
            // Whether an event is a state is settled here and not while parsing, because the
            // ethogram may come after the observations in the file.
            const std::string code = event.Event.Code.Text().substr(0, event.CodeLength);
            event.IsState = project_->States.count(code) != 0;
            // A project without an ethogram gets no such warning. Inserting into unknown_ makes
            // the test true once per code, so a code used in many events is told once, at the
            // first event met.
            if (!project_->Declared.empty() && project_->Declared.count(code) == 0 &&
                unknown_.insert(code).second)
                read_.Warning(file_, 0, event.Event.Origin.FullPath(),
                              "the code " + InQuotes(code) + " is not in the project's ethogram");
        }
        TStateOptions options;
        options.StopsAsEvents = selectors_.StateEvents == TStateEvents::StartStop;
        std::vector<TTimedEvent> events =
            PairStates(std::move(observation.Raw), options,
                       [this](const TTimedEvent& event, std::string message) {
                           read_.Error(file_, 0, event.Origin.FullPath(), std::move(message));
                       });
        // The raw events are used up by the pairing; a later call for this id must find its result
        // in paired_, never pair again.
        observation.Raw = {};
        for (const TTimedEvent& event : events)
            AddCode(read_.Codes, event.Code);
        events.shrink_to_fit();
        // Kept only while the observation is in a pair still to come.
        if (!lastUse)
            paired_[id] = events;
        return events;
    }

    const std::string& file_;
    const TImportSelectors& selectors_;
    TSourceRead read_;
    TProjectSax* project_ = nullptr;
    std::set<std::string> unknown_;
    std::map<std::string, std::vector<TTimedEvent>> paired_;
    std::map<std::string, int> usesLeft_;
};

} // namespace

bool LooksLikeBorisProject(std::string_view path, std::string_view text) {
    if (path.size() >= 6 && path.substr(path.size() - 6) == ".boris")
        return true;
    // A cheap guess without parsing: the text must open with a brace after blanks and show the
    // quoted key within its first 65536 bytes. A path that ends in ".boris" is accepted whatever
    // the text holds.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{' &&
           text.substr(0, 1 << 16).find("\"observations\"") != std::string_view::npos;
}

TSourceRead ReadBorisProject(const std::string& file, std::string_view text,
                             const TImportSelectors& selectors) {
    return TBorisReader(file, selectors).Read(text);
}

std::vector<std::string> BorisProjectObservations(std::string_view text) {
    std::vector<std::string> ids;
    // Parsing with exceptions off turns broken JSON into a discarded value, which is no object, so
    // the list comes back empty instead of an exception. The ordered type keeps the ids in the
    // file's order, and unlike the import this builds the whole tree in memory.
    const nlohmann::ordered_json project = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!project.is_object() || !project.contains("observations") ||
        !project["observations"].is_object())
        return ids;
    for (const auto& [id, observation] : project["observations"].items())
        ids.push_back(id);
    return ids;
}

} // namespace varnik::sources
