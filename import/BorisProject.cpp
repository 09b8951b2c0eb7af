#include "import/BorisProject.h"

#include "import/StatePairing.h"
#include "import/TimeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace varnik::import {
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

std::string TextOf(const TJson& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The first media file of an observation as written: file["1"][0].
std::string MediaOf(const TJson& observation) {
    const auto file = observation.find("file");
    if (file == observation.end() || !file->is_object())
        return {};
    for (const auto& [player, media] : file->items()) {
        if (media.is_array() && !media.empty() && media.front().is_string())
            return media.front().get<std::string>();
    }
    return {};
}

class TBorisReader {
public:
    TBorisReader(const std::string& file, const TImportSelectors& selectors)
        : file_(file), selectors_(selectors) {}

    TSourceRead Read(std::string_view text) {
        TJson project;
        try {
            project = TJson::parse(text);
        } catch (const TJson::parse_error& error) {
            const auto [line, column] = LineColumn(text, error.byte == 0 ? 0 : error.byte - 1);
            read_.Error(file_, line, {},
                        "the project is not complete JSON (column " + std::to_string(column) +
                            "): " + ParseReason(error));
            return std::move(read_);
        }
        if (!project.is_object() || !project.contains("observations") ||
            !project["observations"].is_object()) {
            read_.Error(file_, 0, "observations",
                        "not a BORIS project: it has no object \"observations\"");
            return std::move(read_);
        }
        Ethogram(project);
        Subjects(project);
        const TJson& observations = project["observations"];
        for (const auto& [first, second] : Pairs(observations))
            Session(observations, first, second);
        if (read_.HasErrors())
            read_.Sessions.clear();
        return std::move(read_);
    }

private:
    static std::string ParseReason(const TJson::parse_error& error) {
        const std::string what = error.what();
        const std::size_t colon = what.rfind(": ");
        return colon == std::string::npos ? what : what.substr(colon + 2);
    }

    void Ethogram(const TJson& project) {
        const auto ethogram = project.find("behaviors_conf");
        if (ethogram == project.end() || !ethogram->is_object())
            return;
        for (const auto& [index, behaviour] : ethogram->items()) {
            if (!behaviour.is_object())
                continue;
            const std::string code = TextOf(behaviour.value("code", TJson()));
            if (code.empty())
                continue;
            declared_.insert(code);
            if (TextOf(behaviour.value("type", TJson())).find("State") != std::string::npos)
                states_.insert(code);
        }
    }

    void Subjects(const TJson& project) {
        if (selectors_.Subject.empty())
            return;
        const auto subjects = project.find("subjects_conf");
        if (subjects == project.end() || !subjects->is_object())
            return;
        for (const auto& [index, subject] : subjects->items()) {
            if (subject.is_object() && TextOf(subject.value("name", TJson())) == selectors_.Subject)
                return;
        }
        read_.Error(file_, 0, "subjects_conf",
                    "the project has no subject " + InQuotes(selectors_.Subject));
    }

    std::string IdList(const TJson& observations) const {
        std::string ids;
        for (const auto& [id, observation] : observations.items())
            ids += (ids.empty() ? "" : ", ") + InQuotes(id);
        return ids;
    }

    std::vector<std::pair<std::string, std::string>> Pairs(const TJson& observations) {
        std::vector<std::pair<std::string, std::string>> pairs;
        if (!selectors_.Observations.empty()) {
            bool known = true;
            for (const std::string& id : selectors_.Observations) {
                if (!observations.contains(id)) {
                    read_.Error(file_, 0, "observations",
                                "the project has no observation " + InQuotes(id) + " (it has " +
                                    IdList(observations) + ")");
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
        if (selectors_.PairBy == "media")
            return PairsByMedia(observations);
        if (observations.size() == 2) {
            auto it = observations.begin();
            const std::string first = it.key();
            ++it;
            pairs.emplace_back(first, it.key());
            return pairs;
        }
        read_.Error(file_, 0, "observations",
                    "the project holds " + std::to_string(observations.size()) + " observations (" +
                        IdList(observations) +
                        "); choose two with --observation twice, or --pair-by media");
        return pairs;
    }

    // Every two observations of one media file, in the order of their ids.
    std::vector<std::pair<std::string, std::string>> PairsByMedia(const TJson& observations) {
        std::map<std::string, std::vector<std::string>> byMedia;
        for (const auto& [id, observation] : observations.items()) {
            const std::string media = observation.is_object() ? MediaOf(observation) : "";
            if (media.empty())
                read_.Warning(
                    file_, 0, "observations" + Key(id),
                    "the observation has no media file; it is left out of --pair-by media");
            else
                byMedia[media].push_back(id);
        }
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& [media, ids] : byMedia) {
            if (ids.size() < 2)
                read_.Warning(file_, 0, "observations" + Key(ids.front()),
                              "the only observation of " + InQuotes(media) +
                                  "; it has no partner to compare with");
            for (std::size_t i = 0; i < ids.size(); ++i) {
                for (std::size_t j = i + 1; j < ids.size(); ++j)
                    pairs.emplace_back(ids[i], ids[j]);
            }
        }
        if (byMedia.empty())
            read_.Error(file_, 0, "observations", "no observation names a media file to pair by");
        return pairs;
    }

    void Session(const TJson& observations, const std::string& first, const std::string& second) {
        TTimedSession session;
        const std::string media = MediaOf(observations[first]);
        session.Name = selectors_.PairBy == "media" && !media.empty()
                           ? MediaStem(media) + " " + first + "+" + second
                           : first + "+" + second;
        session.ObserverNames = {first, second};
        session.Events[0] = Events(observations[first], first);
        session.Events[1] = Events(observations[second], second);
        for (int o = 0; o < 2; ++o) {
            if (session.Events[o].empty() && !read_.HasErrors())
                read_.Error(file_, 0, "observations" + Key(session.ObserverNames[o]) + ".events",
                            "the observation has no events" +
                                (selectors_.Subject.empty()
                                     ? std::string()
                                     : " of subject " + InQuotes(selectors_.Subject)));
        }
        read_.Sessions.push_back(std::move(session));
    }

    static std::string MediaStem(const std::string& media) {
        std::string name = media.substr(media.find_last_of("/\\") + 1);
        const std::size_t dot = name.rfind('.');
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }

    std::vector<TTimedEvent> Events(const TJson& observation, const std::string& id) {
        const std::string path = "observations" + Key(id) + ".events";
        const auto list = observation.is_object() ? observation.find("events") : observation.end();
        if (!observation.is_object() || list == observation.end() || !list->is_array()) {
            read_.Error(file_, 0, path, "the observation has no list of events");
            return {};
        }
        std::vector<TRawEvent> raw;
        raw.reserve(list->size());
        std::size_t index = 0;
        for (const TJson& row : *list) {
            std::string at = path + "[" + std::to_string(index++) + "]";
            if (auto event = Event(row, at))
                raw.push_back(std::move(*event));
        }
        TStateOptions options;
        options.StopsAsEvents = selectors_.StateEvents == "start-stop";
        std::vector<TTimedEvent> events = PairStates(
            std::move(raw), options, [this](const TTimedEvent& event, std::string message) {
                read_.Error(file_, 0, event.Origin.Path, std::move(message));
            });
        for (const TTimedEvent& event : events)
            AddCode(used_, event.Code);
        if (read_.Codes.empty())
            for (const std::string& code : declared_)
                AddCode(read_.Codes, code);
        for (const std::string& code : used_)
            AddCode(read_.Codes, code);
        return events;
    }

    std::optional<TRawEvent> Event(const TJson& row, std::string at) {
        if (!row.is_array() || row.size() < 3) {
            read_.Error(file_, 0, at, "an event must be a list [time, subject, code, ...]");
            return std::nullopt;
        }
        std::optional<double> time;
        if (row[0].is_number())
            time = row[0].get<double>();
        else if (row[0].is_string())
            time = ParseSeconds(row[0].get<std::string>());
        if (!time) {
            read_.Error(file_, 0, at, "the time " + InQuotes(row[0].dump()) + " is not a number");
            return std::nullopt;
        }
        if (*time < 0) {
            read_.Error(file_, 0, at, "the time " + SecondsText(*time) + " is negative");
            return std::nullopt;
        }
        TRawEvent event;
        event.Subject = TextOf(row[1]);
        if (!selectors_.Subject.empty() && event.Subject != selectors_.Subject)
            return std::nullopt;
        const std::string code = TextOf(row[2]);
        if (code.empty()) {
            read_.Error(file_, 0, at, "the event has no code");
            return std::nullopt;
        }
        if (!declared_.empty() && declared_.count(code) == 0 && unknown_.insert(code).second)
            read_.Warning(file_, 0, at,
                          "the code " + InQuotes(code) + " is not in the project's ethogram");
        event.IsState = states_.count(code) > 0;
        event.Event.Code = code;
        const std::string modifier = row.size() > 3 ? TextOf(row[3]) : "";
        if (selectors_.WithModifiers && !modifier.empty())
            event.Event.Code += "|" + modifier;
        event.Event.Onset = *time;
        event.Event.Origin = {file_, 0, std::move(at)};
        return event;
    }

    const std::string& file_;
    const TImportSelectors& selectors_;
    TSourceRead read_;
    std::set<std::string> declared_;
    std::set<std::string> states_;
    std::set<std::string> unknown_;
    std::vector<std::string> used_;
};

} // namespace

bool LooksLikeBorisProject(std::string_view path, std::string_view text) {
    if (path.size() >= 6 && path.substr(path.size() - 6) == ".boris")
        return true;
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{' &&
           text.substr(0, 1 << 16).find("\"observations\"") != std::string_view::npos;
}

TSourceRead ReadBorisProject(const std::string& file, std::string_view text,
                             const TImportSelectors& selectors) {
    return TBorisReader(file, selectors).Read(text);
}

} // namespace varnik::import
