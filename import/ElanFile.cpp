/*
 * Loads ELAN files as XML, works out each annotation's times in seconds and makes the chosen tiers
 * into a session of events. Constructing a TElanDocument parses the file, places its time slots
 * and indexes its annotations, which reading a tier's events depends on. TElanReader builds all
 * the documents, stops if one failed, has ChooseTiers pick the tiers and then fills either a
 * session of two observers or a team session. Messages and codes from all documents gather in the
 * one TSourceRead they share.
 */
#include "import/ElanFile.h"

#include "core/state/SharedTexts.h"

#include "import/ElanTimeSlots.h"
#include "import/FieldLimit.h"
#include "import/NamesInMessages.h"
#include "import/TierChoice.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace varnik::sources {
namespace {

// How many annotations a reference may pass through to the one with times; more is taken
// for a cycle.
constexpr int MaxReferenceDepth = 50;

// One parsed file: its document, where its lines begin, its slots' times in seconds.
class TElanDocument {
public:
    TElanDocument(const TNamedText& source, TSourceRead& read) : source_(source), read_(read) {
        const pugi::xml_parse_result parsed =
            document_.load_buffer(source.Text.data(), source.Text.size());
        // The line starts are collected before the parse result is looked at, because the error
        // for broken XML already needs LineAt.
        for (std::size_t i = 0; i < source.Text.size(); ++i) {
            if (source.Text[i] == '\n')
                lineStarts_.push_back(i + 1);
        }
        if (!parsed) {
            read_.Error(source.File, LineAt(static_cast<std::size_t>(parsed.offset)), {},
                        std::string("the file is not complete XML: ") + parsed.description());
            // Returning here, or below when the root element is absent, leaves root_ null, which
            // is what Usable reports.
            return;
        }
        root_ = document_.child("ANNOTATION_DOCUMENT");
        if (!root_) {
            read_.Error(source.File, 1, {}, "not an ELAN file: it has no ANNOTATION_DOCUMENT");
            return;
        }
        slots_ = PlaceElanTimeSlots(root_);
        ReadAnnotationTimes();
    }

    bool Usable() const { return static_cast<bool>(root_); }

    std::vector<std::string> TierIds() const {
        std::vector<std::string> ids;
        for (const pugi::xml_node tier : root_.children("TIER"))
            ids.push_back(tier.attribute("TIER_ID").as_string());
        return ids;
    }

    // The tiers to compare when none is named: ELAN gives every new file a tier "default",
    // which counts only when something was coded on it.
    std::vector<std::string> CodedTierIds() const {
        std::vector<std::string> ids;
        for (const pugi::xml_node tier : root_.children("TIER")) {
            const std::string id = tier.attribute("TIER_ID").as_string();
            if (id != "default" || tier.child("ANNOTATION"))
                ids.push_back(id);
        }
        return ids;
    }

    // A tier that is not there gives a null node. pugixml answers queries on it with empty values,
    // and where two tiers share an id the first is returned.
    pugi::xml_node Tier(const std::string& id) const {
        return root_.find_child_by_attribute("TIER", "TIER_ID", id.c_str());
    }

    // The tier's annotations as events; an empty tier or an annotation without a time is an
    // error. An annotation without a value is an interval still to be coded: left out, with
    // one warning that counts them.
    std::vector<TTimedEvent> Events(const std::string& tierId, std::vector<std::string>& codes) {
        const pugi::xml_node tier = Tier(tierId);
        std::vector<TTimedEvent> events;
        const std::string tierPath = "TIER[@TIER_ID='" + tierId + "']";
        int index = 0;
        int empty = 0;
        for (const pugi::xml_node annotation : tier.children("ANNOTATION")) {
            // Counted from 1 and before anything is skipped, so the path names the annotation's
            // real position: the third one of tier A, with id a7, is
            // "TIER[@TIER_ID='A']/ANNOTATION[3] (a7)".
            ++index;
            const pugi::xml_node inner = annotation.first_child();
            const std::string id = inner.attribute("ANNOTATION_ID").as_string();
            const std::string path = tierPath + "/ANNOTATION[" + std::to_string(index) + "]" +
                                     (id.empty() ? "" : " (" + id + ")");
            TTimedEvent event;
            event.Code = texts_.Kept(TrimmedBlanks(inner.child_value("ANNOTATION_VALUE")));
            event.Origin = {texts_.Kept(source_.File),
                            LineAt(static_cast<std::size_t>(inner.offset_debug())), 0, path};
            // Times are resolved before the value is looked at, so an annotation whose times
            // cannot be found is an error even when it has no value.
            const auto times = TimesOf(inner, 0);
            if (!times) {
                read_.Error(event.Origin.File, event.Origin.Line, path, unresolved_);
                continue;
            }
            if (event.Code.empty()) {
                ++empty;
                continue;
            }
            // The limit is on bytes, not characters, so text outside ASCII reaches it with fewer
            // characters.
            if (event.Code.size() > MaxFieldBytes) {
                read_.Error(event.Origin.File, event.Origin.Line, path,
                            "the annotation is " + FieldTooLong(event.Code.size()));
                continue;
            }
            event.Onset = times->first;
            // An end equal to or before the start leaves Offset unset: times 2.0 and 2.0 give an
            // event with only the onset 2.0.
            if (times->second > times->first)
                event.Offset = times->second;
            AddCode(codes, event.Code);
            events.push_back(std::move(event));
        }
        const int tierLine = LineAt(static_cast<std::size_t>(tier.offset_debug()));
        // This tests for annotations in the file, not for events kept: a tier whose annotations
        // all lack a value gets the warning below and no error here.
        if (index == 0)
            read_.Error(source_.File, tierLine, tierPath, "the tier has no annotations");
        if (empty > 0)
            read_.Warning(source_.File, tierLine, tierPath,
                          std::to_string(empty) +
                              (empty == 1 ? " annotation has no value and is left out"
                                          : " annotations have no value and are left out"));
        // A stable sort keeps the file's order among equal onsets, which do occur: annotations
        // that refer to the same parent share its times.
        std::stable_sort(
            events.begin(), events.end(),
            [](const TTimedEvent& a, const TTimedEvent& b) { return a.Onset < b.Onset; });
        return events;
    }

    // The values of the controlled vocabulary the tier's linguistic type names.
    void DeclaredCodes(const std::string& tierId, std::vector<std::string>& codes) const {
        // The way leads from the tier to its linguistic type and on to the vocabulary's id. A
        // missing link gives a null node or an empty string, so the tier then simply adds no
        // codes.
        const std::string type = Tier(tierId).attribute("LINGUISTIC_TYPE_REF").as_string();
        const pugi::xml_node linguistic =
            root_.find_child_by_attribute("LINGUISTIC_TYPE", "LINGUISTIC_TYPE_ID", type.c_str());
        const std::string cv = linguistic.attribute("CONTROLLED_VOCABULARY_REF").as_string();
        if (cv.empty())
            return;
        const pugi::xml_node vocabulary =
            root_.find_child_by_attribute("CONTROLLED_VOCABULARY", "CV_ID", cv.c_str());
        for (const pugi::xml_node entry : vocabulary.children()) {
            const std::string name = entry.name();
            if (name == "CV_ENTRY_ML") {
                // One value per language; the first stands for the entry.
                const std::string value(TrimmedBlanks(entry.child_value("CVE_VALUE")));
                if (!value.empty())
                    AddCode(codes, value);
            } else if (name == "CV_ENTRY") {
                const std::string value(TrimmedBlanks(entry.child_value()));
                if (!value.empty())
                    AddCode(codes, value);
            }
        }
    }

    int LineAt(std::size_t offset) const {
        return 1 +
               static_cast<int>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                lineStarts_.begin());
    }

private:
    // Indexes the annotations by id over all tiers, since a reference may point into another tier;
    // no times are worked out here. TimesOf looks parents up in this map, so it has to be filled
    // first. If an id occurs twice, the later annotation replaces the earlier one.
    void ReadAnnotationTimes() {
        for (const pugi::xml_node tier : root_.children("TIER")) {
            for (const pugi::xml_node annotation : tier.children("ANNOTATION")) {
                const pugi::xml_node inner = annotation.first_child();
                annotations_[inner.attribute("ANNOTATION_ID").as_string()] = inner;
            }
        }
    }

    // An annotation with time slots reads its own; a reference takes the full span of the
    // annotation it leads to. On failure the reason is left in unresolved_, which Events reports
    // right away, before another call can overwrite it.
    std::optional<std::pair<double, double>> TimesOf(const pugi::xml_node inner, int depth) {
        if (std::string(inner.name()) == "REF_ANNOTATION") {
            const auto parent = annotations_.find(inner.attribute("ANNOTATION_REF").as_string());
            // Depth starts at 0 for the annotation asked about, so a chain may pass through 50
            // others and still reach its times. A circle never reaches any, and this limit is what
            // ends the recursion.
            if (parent == annotations_.end() || depth > MaxReferenceDepth) {
                unresolved_ = parent == annotations_.end()
                                  ? "the annotation refers to " +
                                        InQuotes(inner.attribute("ANNOTATION_REF").as_string()) +
                                        ", which is not an annotation of the file"
                                  : "the annotation's references lead back to one another in a "
                                    "circle, or through more than " +
                                        std::to_string(MaxReferenceDepth) + " annotations";
                return std::nullopt;
            }
            return TimesOf(parent->second, depth + 1);
        }
        std::pair<double, double> times;
        // Each slot attribute is paired with a pointer to the half of times it fills, so both ends
        // go through the same lookup and the first one that fails ends it.
        for (auto [attribute, time] : {std::pair{"TIME_SLOT_REF1", &times.first},
                                       std::pair{"TIME_SLOT_REF2", &times.second}}) {
            const std::string slot = inner.attribute(attribute).as_string();
            const auto found = slots_.Seconds.find(slot);
            if (found != slots_.Seconds.end()) {
                *time = found->second;
                continue;
            }
            // A slot listed as unplaced comes with its own reason; one found in neither map is not
            // in the file's time order at all.
            const auto unplaced = slots_.Unplaced.find(slot);
            unresolved_ = unplaced != slots_.Unplaced.end()
                              ? unplaced->second
                              : "the time slot " + InQuotes(slot) + " is not in the time order";
            return std::nullopt;
        }
        return times;
    }

    const TNamedText& source_;
    TSharedTexts texts_; // the events' codes and file name
    TSourceRead& read_;
    pugi::xml_document document_;
    // This node and those in annotations_ are handles into document_'s tree and are valid only as
    // long as it lives.
    pugi::xml_node root_;
    std::vector<std::size_t> lineStarts_;
    TElanSlotTimes slots_;
    std::map<std::string, pugi::xml_node> annotations_;
    std::string unresolved_;
};

class TElanReader {
public:
    TElanReader(const std::vector<TNamedText>& files, const std::vector<std::string>& tiers,
                bool teams)
        : files_(files), tiers_(tiers), teams_(teams) {}

    // Good for one call per reader, because read_ is moved out to the caller on return.
    TSourceRead Read() {
        // Held by pointer so that a document, which owns its XML tree, stays in place while the
        // vector grows. The order is that of files_, and a choice's File is an index into it.
        std::vector<std::unique_ptr<TElanDocument>> documents;
        for (const TNamedText& file : files_)
            documents.push_back(std::make_unique<TElanDocument>(file, read_));
        // Checked after the loop, so that the broken files are all reported together. Past this
        // point every document has its root element.
        if (read_.HasErrors())
            return std::move(read_);
        std::vector<TFileTiers> tiers;
        for (const std::unique_ptr<TElanDocument>& document : documents)
            tiers.push_back({document->TierIds(), document->CodedTierIds()});
        const std::vector<TTierChoice> choice =
            ChooseTiers(files_, tiers, tiers_, "ELAN files", read_, teams_);
        if (choice.empty() || read_.HasErrors()) {
            read_.Sessions.clear();
            return std::move(read_);
        }
        // More than two chosen tiers make a team session; the code below reads choice[0] and
        // choice[1] and so needs exactly two.
        if (choice.size() > 2) {
            AddTeamSession(documents, choice);
            return std::move(read_);
        }
        TTimedSession session;
        NameSession(files_, choice, session);
        for (int o = 0; o < 2; ++o) {
            TElanDocument& document = *documents[choice[o].File];
            // Events comes before DeclaredCodes, so codes used on a tier are offered to the list
            // ahead of those its vocabulary only declares.
            session.Events[o] = document.Events(choice[o].Tier, read_.Codes);
            document.DeclaredCodes(choice[o].Tier, read_.Codes);
        }
        // Events can still report errors. Both tiers are read before this check, so the errors of
        // both appear, and no partly read session is added.
        if (!read_.HasErrors())
            read_.Sessions.push_back(std::move(session));
        return std::move(read_);
    }

private:
    void AddTeamSession(const std::vector<std::unique_ptr<TElanDocument>>& documents,
                        const std::vector<TTierChoice>& choice) {
        // TeamSessionOfTiers gets each tier's events through this callback, which also adds the
        // tier's codes to read_ in the same order as for two observers.
        TTimedTeamSession session =
            TeamSessionOfTiers(files_, choice, [&](const TTierChoice& chosen) {
                TElanDocument& document = *documents[chosen.File];
                std::vector<TTimedEvent> events = document.Events(chosen.Tier, read_.Codes);
                document.DeclaredCodes(chosen.Tier, read_.Codes);
                return events;
            });
        if (!read_.HasErrors())
            read_.TeamSessions.push_back(std::move(session));
    }

    const std::vector<TNamedText>& files_;
    const std::vector<std::string>& tiers_;
    bool teams_ = false;
    TSourceRead read_;
};

} // namespace

TSourceRead ReadElanFiles(const std::vector<TNamedText>& files,
                          const std::vector<std::string>& tiers, bool teams) {
    return TElanReader(files, tiers, teams).Read();
}

std::vector<std::string> ElanChoosableTiers(std::string_view text) {
    TSourceRead read;
    const TNamedText source{"", std::string(text)};
    const TElanDocument document(source, read);
    // Messages go to a local read and are dropped, so a file that cannot be parsed just offers no
    // tiers.
    return document.Usable() ? document.CodedTierIds() : std::vector<std::string>{};
}

} // namespace varnik::sources
