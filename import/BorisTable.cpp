/*
 * Turns behaviour tables, BORIS's exports and The Observer XT's, into sessions whose observers can
 * be compared. The rows of the files are first gathered as raw events under their observation,
 * then the states of each observation are paired into timed events, and only after that are
 * observations joined into one team session or into pairs. Each step needs the one before it to be
 * finished. Faults in the data are collected as errors in the result, and a single one leaves it
 * without sessions. The same header recognition serves the functions that identify a table, name
 * its missing columns and list its observations.
 */
#include "import/BorisTable.h"

#include "core/state/SharedTexts.h"

#include "import/BorisConventions.h"
#include "import/NamesInMessages.h"
#include "import/StatePairing.h"
#include "import/TableHeader.h"
#include "import/TableText.h"
#include "import/TimeText.h"

#include <algorithm>
#include <map>
#include <optional>

namespace varnik::sources {
namespace {

// Counts records from the top, those above the header included: a header in the 40th is found, one
// in the 41st is not.
constexpr int HeaderSearchRows = 40;

// Positions of the fields within a record, taken from the header; an empty one means the header
// lacks that column.
struct TBorisColumns {
    // Stop: the aggregated export's "Stop (s)", one row a state bout.
    std::optional<std::size_t> Observation, Subject, Behavior, Time, Stop, Type, Media;
    std::vector<std::size_t> Modifiers;
    // The Observer XT's export: Time_Relative_sf and Event_Type ("State start", "State stop",
    // "State point", "Point").
    bool ObserverXt = false;
    // Row reads these four positions without checking them, so columns may be passed to it only
    // once this holds. The others are optional.
    bool Complete() const { return Subject && Behavior && Time && Type; }
};

// May be given any record, also a title line or a data row: such a record just yields columns that
// are not complete, which is how the callers search for the header.
TBorisColumns ColumnsOf(const std::vector<std::string>& fields) {
    const TTableHeader header(fields);
    TBorisColumns columns;
    columns.Observation = header.Find({"Observation id", "Observation"});
    columns.Subject = header.Find({"Subject"});
    columns.Behavior = header.Find({"Behavior", "Behaviour"});
    // In the aggregated export a row holds both ends of a bout, so its start is taken as the time
    // and "Stop (s)" as a second one.
    columns.Time = header.Find({"Time", "Start (s)", "Time_Relative_sf"});
    columns.Stop = header.Find({"Stop (s)"});
    columns.Type = header.Find({"Behavior type", "Status", "Event_Type"});
    columns.ObserverXt = header.Find({"Time_Relative_sf"}).has_value();
    columns.Media = header.Find({"Media file name", "Media file path", "Media file"});
    if (const auto modifiers = header.Find({"Modifiers"}))
        columns.Modifiers.push_back(*modifiers);
    // Stops at the first number missing: with "Modifier #1", "Modifier #2" and "Modifier #4" only
    // the first two are taken.
    for (int n = 1; n < 100; ++n) {
        const std::string boris = "Modifier #" + std::to_string(n);
        const std::string observerXt = "Modifier_" + std::to_string(n);
        if (const auto modifier = header.Find({boris, observerXt}))
            columns.Modifiers.push_back(*modifier);
        else
            break;
    }
    return columns;
}

// Changes ASCII letters alone and leaves other bytes as they are, so the result does not depend on
// the locale.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The Observer XT writes its event types in words; as BORIS's.
std::string ObserverXtType(const std::string& type) {
    // Expects text already passed through Upper. A type not listed here is returned unchanged, and
    // Row then decides whether to refuse it.
    if (type == "STATE START")
        return "START";
    if (type == "STATE STOP")
        return "STOP";
    if (type == "STATE POINT" || type == "POINT")
        return "POINT";
    return type;
}

// The Observer XT writes its relative times with the decimal separator of the machine's
// settings: a time with one comma and no point has a decimal comma.
std::optional<double> TimeOf(const TBorisColumns& columns, std::string text) {
    // "12,5" becomes "12.5", while "1,234.5" and "1,2,3" go to ParseSeconds as they stand. A lone
    // comma is always taken as decimal here, so "1,234" is read as 1.234 seconds.
    if (columns.ObserverXt && std::count(text.begin(), text.end(), ',') == 1 &&
        text.find('.') == std::string::npos)
        text[text.find(',')] = '.';
    return ParseSeconds(text);
}

// Row fills Raw and PairAllStates moves it into Events, so the sessions must be built from Events.
// Row also creates these by position, so the order of the fields matters.
struct TBorisObservation {
    std::string Id;
    // Taken from the first accepted row of the observation; later rows do not change it. Empty
    // when there is no media column.
    std::string Media;
    std::vector<TRawEvent> Raw;
    std::vector<TTimedEvent> Events; // after state pairing
};

// Serves for one reading: Read moves the result out at its end. The files and selectors are held
// by reference and must outlive the reader.
class TBorisTableReader {
public:
    TBorisTableReader(const std::vector<TNamedText>& files, const TImportSelectors& selectors)
        : files_(files), selectors_(selectors) {}

    TSourceRead Read() {
        // All files come before any pairing, because rows of one observation id may be spread over
        // several files and are gathered together.
        for (const TNamedText& file : files_)
            ReadFile(file);
        PairAllStates();
        if (!read_.HasErrors())
            IsTeam() ? MakeTeamSession() : MakeSessions();
        // Choosing the observations can add errors of its own, so they are checked again after the
        // sessions are made.
        if (read_.HasErrors()) {
            read_.Sessions.clear();
            read_.TeamSessions.clear();
        }
        return std::move(read_);
    }

private:
    void ReadFile(const TNamedText& file) {
        const char delimiter = DelimiterOf(file.File, file.Text);
        // Found anew for each file, so the files of one reading may differ in their columns and
        // their order.
        std::optional<TBorisColumns> columns;
        // An older export names its observation in a line above the header; else the file
        // stands for it.
        std::string observationId = file.File;
        int rows = 0;
        std::size_t width = 0;
        try {
            // The callback has two phases: until the columns are set it looks for the header,
            // afterwards it passes rows on. Its returns end the current record only, so the
            // reading goes on and later faults are told too.
            ForEachRecord(file.Text, delimiter, [&](TCsvRecord& record) {
                if (!columns) {
                    if (++rows > HeaderSearchRows)
                        return;
                    TBorisColumns found = ColumnsOf(record.Fields);
                    if (found.Complete()) {
                        columns = found;
                        width = record.Fields.size();
                    } else if (record.Fields.size() >= 2 &&
                               TTableHeader({record.Fields.front()}).Find({"Observation id"}) &&
                               !record.Fields[1].empty()) {
                        // A record whose first two fields are "Observation id" and "obs1" sets the
                        // id to "obs1". It is used only when the table has no observation column.
                        observationId = record.Fields[1];
                    }
                    return;
                }
                // Ensures that each position found in the header exists in a record handed to Row.
                // Longer records are accepted.
                if (record.Fields.size() < width) {
                    read_.Error(file.File, record.Line, {},
                                std::to_string(record.Fields.size()) +
                                    " fields where the header has " + std::to_string(width));
                    return;
                }
                Row(file.File, observationId, *columns, record);
            });
        } catch (const CsvError& error) {
            read_.Error(file.File, error.Line(), {}, error.what());
            return; // the broken quote is the fault; the rows after it were never seen
        }
        // Also reached for an empty text, which has no header either.
        if (!columns)
            read_.Error(file.File, 1, {},
                        std::string("no header with BORIS's columns; an export needs ") +
                            BorisTableColumns);
    }

    // Adds one raw event, or two for a bout of the aggregated export, and nothing when a check
    // fails. The observation is registered only at the end, so one whose rows are all refused or
    // belong to other subjects never counts towards pairs or teams.
    void Row(const std::string& file, const std::string& observationId,
             const TBorisColumns& columns, const TCsvRecord& record) {
        const std::string id =
            columns.Observation ? FieldOf(record, *columns.Observation) : observationId;
        const std::string subject = FieldOf(record, *columns.Subject);
        // Comes before the checks, so faults in the rows of subjects not selected are not
        // reported.
        if (!SubjectMatches(selectors_.Subject, subject))
            return;
        TRawEvent event;
        event.Subject = texts_.Kept(subject);
        event.Event.Origin = {texts_.Kept(file), record.Line, 0, {}};
        const std::string& behaviour = FieldOf(record, *columns.Behavior);
        event.Event.Code = texts_.Kept(behaviour);
        if (event.Event.Code.empty()) {
            read_.Error(file, record.Line, {}, "the behavior is empty");
            return;
        }
        const std::string& timeText = FieldOf(record, *columns.Time);
        const std::optional<double> time = TimeOf(columns, timeText);
        // Zero is a valid time. The message below tells an unreadable time from a negative one by
        // whether there is a value.
        if (!time || *time < 0) {
            read_.Error(file, record.Line, {},
                        "the time " + InQuotes(timeText) +
                            (time ? " is negative" : " is not a time in seconds"));
            return;
        }
        event.Event.Onset = *time;
        // Replaces the plain code set above. The check for emptiness has already looked at the
        // behaviour alone, so modifiers cannot make up for a missing one.
        if (selectors_.WithModifiers) {
            std::vector<std::string_view> modifiers;
            for (const std::size_t column : columns.Modifiers)
                modifiers.push_back(FieldOf(record, column));
            event.Event.Code = texts_.Kept(CodeWithModifiers(behaviour, modifiers));
        }
        std::string type = Upper(FieldOf(record, *columns.Type));
        if (columns.ObserverXt)
            type = ObserverXtType(type);
        std::optional<TRawEvent> stop;
        if (type == "START" || type == "STOP") {
            event.IsState = true;
            // The two ends stay separate events here; PairAllStates joins them once every row has
            // been read.
            event.Role = type == "START" ? TRawEvent::TRole::Start : TRawEvent::TRole::Stop;
        } else if (type == "STATE" && columns.Stop) {
            // A bout of the aggregated export: its start and its stop, paired as the events
            // export's START and STOP rows are.
            const std::string& stopText = FieldOf(record, *columns.Stop);
            const std::optional<double> stopTime = ParseSeconds(stopText);
            // A stop equal to its start is accepted: 4.0 to 4.0 passes, 4.0 to 3.5 is refused.
            if (!stopTime || *stopTime < *time) {
                read_.Error(file, record.Line, {},
                            "the stop " + InQuotes(stopText) +
                                (stopTime ? " is before the start " + InQuotes(timeText)
                                          : " is not a time in seconds"));
                return;
            }
            event.IsState = true;
            event.Role = TRawEvent::TRole::Start;
            // Copied once the code, subject, origin and state flag are set, so the stop differs in
            // role and time alone. A row from 2.0 to 5.5 gives a start at 2.0 and a stop at 5.5,
            // both pointing to the same line.
            stop = event;
            stop->Role = TRawEvent::TRole::Stop;
            stop->Event.Onset = *stopTime;
        } else if (type != "POINT") {
            // A POINT row passes by with the event's default role. The message quotes the type as
            // the file writes it, not in capitals.
            read_.Error(file, record.Line, {},
                        (columns.ObserverXt ? "the event type " : "the behavior type ") +
                            InQuotes(FieldOf(record, *columns.Type)) +
                            (columns.ObserverXt ? " is none of State start, State stop, "
                                                  "State point and Point"
                             : columns.Stop     ? " is none of POINT and STATE"
                                                : " is none of POINT, START and STOP"));
            return;
        }
        // For a new id the current size is the place the push_back below will fill: the third id
        // gets 2. For a known id emplace changes nothing and returns the existing entry.
        const auto [found, added] = index_.emplace(id, observations_.size());
        if (added)
            observations_.push_back(
                {id, columns.Media ? FieldOf(record, *columns.Media) : "", {}, {}});
        // Taken after the push_back above, since growing the vector may move its elements and
        // leave an earlier reference dangling.
        std::vector<TRawEvent>& raw = observations_[found->second].Raw;
        raw.push_back(std::move(event));
        if (stop)
            raw.push_back(std::move(*stop));
    }

    std::string IdList() const {
        std::vector<std::string> ids;
        for (const TBorisObservation& observation : observations_)
            ids.push_back(observation.Id);
        return QuotedNames(ids);
    }

    // A team where a pair is refused: three or more observations named, or, none named, three
    // or more observations all of one media file.
    bool IsTeam() const {
        if (!selectors_.Teams || selectors_.PairBy != TPairBy::Named)
            return false;
        // When observations are named their number alone decides: two named go on to Pairs, three
        // make a team, whatever their media files.
        if (!selectors_.Observations.empty())
            return selectors_.Observations.size() > 2;
        if (observations_.size() < 3)
            return false;
        const std::string& media = observations_.front().Media;
        // An empty media name says nothing about what was observed, so it is not taken as shared.
        return !media.empty() && std::all_of(observations_.begin(), observations_.end(),
                                             [&media](const TBorisObservation& observation) {
                                                 return observation.Media == media;
                                             });
    }

    // Gives the observations in the order they were named, or else in the order they first
    // appeared. That order becomes the order of the team's observers.
    std::vector<std::size_t> TeamIndexes() {
        std::vector<std::size_t> chosen;
        if (selectors_.Observations.empty()) {
            for (std::size_t i = 0; i < observations_.size(); ++i)
                chosen.push_back(i);
            return chosen;
        }
        if (const std::string twice = RepeatedName(selectors_.Observations); !twice.empty())
            read_.Error(files_.front().File, 0, {},
                        "the observation " + InQuotes(twice) + " is named twice");
        // Goes on after an unknown id, so that each one gets its error.
        for (const std::string& id : selectors_.Observations) {
            if (const std::optional<std::size_t> found = IndexOf(id))
                chosen.push_back(*found);
        }
        return chosen;
    }

    // The observation's index; nothing, and the error, for an id the export lacks.
    std::optional<std::size_t> IndexOf(const std::string& id) {
        const auto found = index_.find(id);
        if (found != index_.end())
            return found->second;
        read_.Error(files_.front().File, 0, {},
                    "the export has no observation " + InQuotes(id) + " (it has " + IdList() + ")");
        return std::nullopt;
    }

    void MakeTeamSession() {
        const std::vector<std::size_t> chosen = TeamIndexes();
        // TeamIndexes reports through the errors, not its result. Without errors at least three
        // observations are chosen, as IsTeam demands, so the front() below is valid.
        if (read_.HasErrors())
            return;
        TTimedTeamSession session;
        for (const std::size_t o : chosen) {
            const TBorisObservation& observation = observations_[o];
            if (!session.Name.empty())
                session.Name += '+';
            session.Name += observation.Id;
            // These lists grow together, one entry for each observer, so that the same index means
            // the same observer in each of them.
            session.ObserverNames.push_back(observation.Id);
            session.NameParts.push_back(observation.Id);
            session.NameSuffixes.emplace_back();
            session.Events.push_back(observation.Events);
            for (const TTimedEvent& event : observation.Events)
                AddCode(read_.Codes, event.Code);
        }
        // The first observation's media stands for the whole session; named observations are not
        // required to share one.
        session.Recording = observations_[chosen.front()].Media;
        read_.TeamSessions.push_back(std::move(session));
    }

    // Named observations come first, then pairing by media, and with neither the export must hold
    // exactly two. Whenever no pair can be made an error is added, so an empty result is never
    // silent.
    std::vector<std::pair<std::size_t, std::size_t>> Pairs() {
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        if (!selectors_.Observations.empty()) {
            std::vector<std::size_t> chosen;
            for (const std::string& id : selectors_.Observations) {
                if (const std::optional<std::size_t> found = IndexOf(id))
                    chosen.push_back(*found);
            }
            // When two are named and one is unknown, neither branch applies: IndexOf has already
            // reported it.
            if (chosen.size() == 2 && selectors_.Observations.size() == 2)
                pairs.emplace_back(chosen[0], chosen[1]);
            else if (selectors_.Observations.size() != 2)
                read_.Error(files_.front().File, 0, {},
                            "choose exactly two observations with --observation");
            return pairs;
        }
        if (selectors_.PairBy == TPairBy::Media) {
            for (std::size_t i = 0; i < observations_.size(); ++i) {
                // Starting after i avoids pairing an observation with itself or twice. Three of
                // one media file give the pairs 0 and 1, 0 and 2, 1 and 2.
                for (std::size_t j = i + 1; j < observations_.size(); ++j) {
                    if (!observations_[i].Media.empty() &&
                        observations_[i].Media == observations_[j].Media)
                        pairs.emplace_back(i, j);
                }
            }
            if (pairs.empty())
                read_.Error(files_.front().File, 0, {},
                            "no two observations of the export share a media file");
            return pairs;
        }
        if (observations_.size() == 2)
            pairs.emplace_back(0, 1);
        else
            read_.Error(files_.front().File, 0, {},
                        "the export holds " + Counted(observations_.size(), "observation") + " (" +
                            IdList() +
                            "); choose two with --observation twice, or --pair-by media");
        return pairs;
    }

    // Every observation's states, also those not compared, so that all problems are told.
    void PairAllStates() {
        TStateOptions options;
        options.StopsAsEvents = selectors_.StateEvents == TStateEvents::StartStop;
        for (TBorisObservation& observation : observations_) {
            // Moves the raw events away, so this can run only once, after the last file. Errors
            // arrive through the callback and carry the file and line of the event concerned.
            observation.Events = PairStates(std::move(observation.Raw), options,
                                            [this](const TTimedEvent& event, std::string message) {
                                                read_.Error(event.Origin.File, event.Origin.Line,
                                                            {}, std::move(message));
                                            });
        }
    }

    void MakeSessions() {
        for (const auto& [first, second] : Pairs()) {
            TTimedSession session;
            for (int o = 0; o < 2; ++o) {
                const TBorisObservation& observation = observations_[o == 0 ? first : second];
                session.ObserverNames[o] = observation.Id;
                // Copied rather than moved, because pairing by media can put one observation into
                // several sessions.
                session.Events[o] = observation.Events;
                // Codes are collected from compared observations only, so one used solely in an
                // observation left out is not listed.
                for (const TTimedEvent& event : observation.Events)
                    AddCode(read_.Codes, event.Code);
            }
            session.Name = session.ObserverNames[0] + "+" + session.ObserverNames[1];
            session.Recording = observations_[first].Media;
            read_.Sessions.push_back(std::move(session));
        }
    }

    const std::vector<TNamedText>& files_;
    TSharedTexts texts_; // the events' codes and file names
    const TImportSelectors& selectors_;
    TSourceRead read_;
    // From observation id to its place in observations_. Nothing is removed or reordered there, so
    // the places stay valid.
    std::map<std::string, std::size_t> index_;
    std::vector<TBorisObservation> observations_;
};

} // namespace

// Looks at the first record only, unlike the reader, which searches further down. Other accepted
// spellings count as present: a header with "Subject", "Behaviour" and "Time" lacks just "Behavior
// type".
std::vector<std::string> MissingBorisColumns(std::string_view text, char delimiter) {
    const TBorisColumns columns = ColumnsOf(FirstRecordFields(text, delimiter));
    std::vector<std::string> missing;
    for (auto [found, name] : {std::pair{columns.Subject.has_value(), "Subject"},
                               std::pair{columns.Behavior.has_value(), "Behavior"},
                               std::pair{columns.Time.has_value(), "Time"},
                               std::pair{columns.Type.has_value(), "Behavior type"}}) {
        if (!found)
            missing.push_back(name);
    }
    return missing;
}

bool LooksLikeBorisTable(std::string_view text, char delimiter) {
    bool found = false;
    int rows = 0;
    // Only the first lines: a header stands near the top.
    const std::string_view top = text.substr(0, 1 << 16);
    try {
        // Cuts the piece after its last line break, so that a line split at the limit is not read
        // as a whole one. Without any line break the piece is used as it is.
        ForEachRecord(top.substr(0, top.rfind('\n') == std::string_view::npos
                                        ? top.size()
                                        : top.rfind('\n') + 1),
                      delimiter, [&](TCsvRecord& record) {
                          // Once found, the result is kept: the first test stops later records
                          // from being examined and overwriting it.
                          if (!found && ++rows <= HeaderSearchRows)
                              found = ColumnsOf(record.Fields).Complete();
                      });
    } catch (const CsvError&) {
        // A quote broken further down hides every row of the piece: the header is then
        // looked for on the first line alone, and the reader tells where the quote breaks.
        found = ColumnsOf(FirstRecordFields(text, delimiter)).Complete();
    }
    return found;
}

// The list of files must not be empty, as errors that belong to no row are reported against the
// first one.
TSourceRead ReadBorisTables(const std::vector<TNamedText>& files,
                            const TImportSelectors& selectors) {
    return TBorisTableReader(files, selectors).Read();
}

// Finds the header and the id as ReadFile does, but leaves out Row's checks and the subject
// selection, so it may list an observation that reading then refuses or skips.
std::vector<std::string> BorisTableObservations(const TNamedText& file) {
    std::vector<std::string> ids;
    std::optional<TBorisColumns> columns;
    std::string observationId = file.File;
    int rows = 0;
    try {
        ForEachRecord(file.Text, DelimiterOf(file.File, file.Text), [&](TCsvRecord& record) {
            if (!columns) {
                if (++rows > HeaderSearchRows)
                    return;
                TBorisColumns found = ColumnsOf(record.Fields);
                if (found.Complete())
                    columns = found;
                else if (record.Fields.size() >= 2 &&
                         TTableHeader({record.Fields.front()}).Find({"Observation id"}) &&
                         !record.Fields[1].empty())
                    observationId = record.Fields[1];
                return;
            }
            const std::string id =
                columns->Observation ? FieldOf(record, *columns->Observation) : observationId;
            // Keeps each id once, in order of first appearance. Without an observation column
            // every row gives the same id, so the list holds one.
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        });
    } catch (const CsvError&) {
        // Drops the ids gathered before the broken quote as well, so that no partial list is
        // offered.
        return {};
    }
    return ids;
}

} // namespace varnik::sources
