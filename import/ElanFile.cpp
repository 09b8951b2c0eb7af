#include "import/ElanFile.h"

#include "import/FieldLimit.h"
#include "import/NamesInMessages.h"
#include "import/TimeText.h"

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

std::string Trimmed(std::string text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string FileStem(const std::string& file) {
    std::string name = file.substr(file.find_last_of("/\\") + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// One parsed file: its document, where its lines begin, its slots' times in seconds.
class TElanDocument {
public:
    TElanDocument(const TNamedText& source, TSourceRead& read) : source_(source), read_(read) {
        const pugi::xml_parse_result parsed =
            document_.load_buffer(source.Text.data(), source.Text.size());
        for (std::size_t i = 0; i < source.Text.size(); ++i) {
            if (source.Text[i] == '\n')
                lineStarts_.push_back(i + 1);
        }
        if (!parsed) {
            read_.Error(source.File, LineAt(static_cast<std::size_t>(parsed.offset)), {},
                        std::string("the file is not complete XML: ") + parsed.description());
            return;
        }
        root_ = document_.child("ANNOTATION_DOCUMENT");
        if (!root_) {
            read_.Error(source.File, 1, {}, "not an ELAN file: it has no ANNOTATION_DOCUMENT");
            return;
        }
        ReadTimeOrder();
        ReadAnnotationTimes();
    }

    bool Usable() const { return static_cast<bool>(root_); }

    std::vector<std::string> TierIds() const {
        std::vector<std::string> ids;
        for (const pugi::xml_node tier : root_.children("TIER"))
            ids.push_back(tier.attribute("TIER_ID").as_string());
        return ids;
    }

    std::string TierList() const { return QuotedNames(TierIds()); }

    pugi::xml_node Tier(const std::string& id) const {
        return root_.find_child_by_attribute("TIER", "TIER_ID", id.c_str());
    }

    // The tier's annotations as events; an empty tier or an annotation without a time or a
    // value is an error.
    std::vector<TTimedEvent> Events(const std::string& tierId, std::vector<std::string>& codes) {
        const pugi::xml_node tier = Tier(tierId);
        std::vector<TTimedEvent> events;
        const std::string tierPath = "TIER[@TIER_ID='" + tierId + "']";
        int index = 0;
        for (const pugi::xml_node annotation : tier.children("ANNOTATION")) {
            ++index;
            const pugi::xml_node inner = annotation.first_child();
            const std::string id = inner.attribute("ANNOTATION_ID").as_string();
            const std::string path = tierPath + "/ANNOTATION[" + std::to_string(index) + "]" +
                                     (id.empty() ? "" : " (" + id + ")");
            TTimedEvent event;
            event.Code = Trimmed(inner.child_value("ANNOTATION_VALUE"));
            event.Origin = {source_.File, LineAt(static_cast<std::size_t>(inner.offset_debug())),
                            path};
            const auto times = TimesOf(inner, 0);
            if (!times) {
                read_.Error(event.Origin.File, event.Origin.Line, path, unresolved_);
                continue;
            }
            if (event.Code.empty()) {
                read_.Error(event.Origin.File, event.Origin.Line, path, "the annotation is empty");
                continue;
            }
            if (event.Code.size() > MaxFieldBytes) {
                read_.Error(event.Origin.File, event.Origin.Line, path,
                            "the annotation is " + FieldTooLong(event.Code.size()));
                continue;
            }
            event.Onset = times->first;
            if (times->second > times->first)
                event.Offset = times->second;
            AddCode(codes, event.Code);
            events.push_back(std::move(event));
        }
        if (index == 0)
            read_.Error(source_.File, LineAt(static_cast<std::size_t>(tier.offset_debug())),
                        tierPath, "the tier has no annotations");
        std::stable_sort(
            events.begin(), events.end(),
            [](const TTimedEvent& a, const TTimedEvent& b) { return a.Onset < b.Onset; });
        return events;
    }

    // The values of the controlled vocabulary the tier's linguistic type names.
    void DeclaredCodes(const std::string& tierId, std::vector<std::string>& codes) const {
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
                const std::string value = Trimmed(entry.child_value("CVE_VALUE"));
                if (!value.empty())
                    AddCode(codes, value);
            } else if (name == "CV_ENTRY") {
                const std::string value = Trimmed(entry.child_value());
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
    // Slots with a time keep it; a slot without one lies between its aligned neighbours in
    // the time order, at an even share of the way, as ELAN places it.
    void ReadTimeOrder() {
        std::vector<std::pair<std::string, std::optional<double>>> slots;
        for (const pugi::xml_node slot : root_.child("TIME_ORDER").children("TIME_SLOT")) {
            std::optional<double> seconds;
            if (const pugi::xml_attribute value = slot.attribute("TIME_VALUE")) {
                seconds = ParseSeconds(value.as_string());
                if (!seconds || *seconds < 0) {
                    read_.Error(source_.File, LineAt(static_cast<std::size_t>(slot.offset_debug())),
                                "TIME_SLOT[@TIME_SLOT_ID='" +
                                    std::string(slot.attribute("TIME_SLOT_ID").as_string()) + "']",
                                "the time value " + InQuotes(value.as_string()) +
                                    " is not a whole, positive number of milliseconds");
                    seconds.reset();
                } else {
                    *seconds /= 1000;
                }
            }
            slots.emplace_back(slot.attribute("TIME_SLOT_ID").as_string(), seconds);
        }
        std::optional<std::size_t> before;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].second) {
                before = i;
                slotTimes_[slots[i].first] = *slots[i].second;
                continue;
            }
            std::optional<std::size_t> after;
            for (std::size_t j = i + 1; j < slots.size() && !after; ++j) {
                if (slots[j].second)
                    after = j;
            }
            if (before && after) {
                const double low = *slots[*before].second;
                const double high = *slots[*after].second;
                slotTimes_[slots[i].first] = low + (high - low) * static_cast<double>(i - *before) /
                                                       static_cast<double>(*after - *before);
            } else {
                unaligned_[slots[i].first] = true;
            }
        }
    }

    void ReadAnnotationTimes() {
        for (const pugi::xml_node tier : root_.children("TIER")) {
            for (const pugi::xml_node annotation : tier.children("ANNOTATION")) {
                const pugi::xml_node inner = annotation.first_child();
                annotations_[inner.attribute("ANNOTATION_ID").as_string()] = inner;
            }
        }
    }

    std::optional<std::pair<double, double>> TimesOf(const pugi::xml_node inner, int depth) {
        if (std::string(inner.name()) == "REF_ANNOTATION") {
            const auto parent = annotations_.find(inner.attribute("ANNOTATION_REF").as_string());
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
        for (auto [attribute, time] : {std::pair{"TIME_SLOT_REF1", &times.first},
                                       std::pair{"TIME_SLOT_REF2", &times.second}}) {
            const std::string slot = inner.attribute(attribute).as_string();
            const auto found = slotTimes_.find(slot);
            if (found != slotTimes_.end()) {
                *time = found->second;
                continue;
            }
            unresolved_ = unaligned_.count(slot) != 0
                              ? "the time slot " + InQuotes(slot) +
                                    " has no time and no slot with a time on both sides of it "
                                    "to place it between"
                              : "the time slot " + InQuotes(slot) + " is not in the time order";
            return std::nullopt;
        }
        return times;
    }

    const TNamedText& source_;
    TSourceRead& read_;
    pugi::xml_document document_;
    pugi::xml_node root_;
    std::vector<std::size_t> lineStarts_;
    std::map<std::string, double> slotTimes_;
    std::map<std::string, bool> unaligned_;
    std::map<std::string, pugi::xml_node> annotations_;
    std::string unresolved_;
};

struct TTierChoice {
    std::size_t File;
    std::string Tier;
};

class TElanReader {
public:
    TElanReader(const std::vector<TNamedText>& files, const std::vector<std::string>& tiers)
        : files_(files), tiers_(tiers) {}

    TSourceRead Read() {
        std::vector<std::unique_ptr<TElanDocument>> documents;
        for (const TNamedText& file : files_)
            documents.push_back(std::make_unique<TElanDocument>(file, read_));
        if (read_.HasErrors())
            return std::move(read_);
        const std::vector<TTierChoice> choice = Choose(documents);
        if (choice.size() != 2 || read_.HasErrors()) {
            read_.Sessions.clear();
            return std::move(read_);
        }
        TTimedSession session;
        for (int o = 0; o < 2; ++o) {
            TElanDocument& document = *documents[choice[o].File];
            session.Events[o] = document.Events(choice[o].Tier, read_.Codes);
            document.DeclaredCodes(choice[o].Tier, read_.Codes);
            session.ObserverNames[o] =
                files_.size() == 1 ? choice[o].Tier : FileStem(files_[choice[o].File].File);
        }
        session.Name = files_.size() == 1 ? FileStem(files_[0].File)
                                          : FileStem(files_[0].File) + "+" +
                                                FileStem(files_[1].File) + " " + choice[0].Tier;
        if (!read_.HasErrors())
            read_.Sessions.push_back(std::move(session));
        return std::move(read_);
    }

private:
    bool Has(const TElanDocument& document, std::size_t file, const std::string& tier) {
        if (document.Tier(tier))
            return true;
        read_.Error(files_[file].File, 0, {},
                    "the file has no tier " + InQuotes(tier) + " (it has " + document.TierList() +
                        ")");
        return false;
    }

    std::vector<TTierChoice> Choose(const std::vector<std::unique_ptr<TElanDocument>>& documents) {
        if (files_.size() == 1) {
            std::vector<std::string> tiers = tiers_;
            if (tiers.empty()) {
                tiers = documents[0]->TierIds();
                if (tiers.size() != 2) {
                    read_.Error(files_[0].File, 0, {},
                                "the file has " + Counted(tiers.size(), "tier") + " (" +
                                    documents[0]->TierList() +
                                    "); name the two to compare with --tier twice");
                    return {};
                }
            }
            if (tiers.size() != 2) {
                read_.Error(files_[0].File, 0, {},
                            "name two tiers of one file with --tier, or give two files");
                return {};
            }
            bool found = Has(*documents[0], 0, tiers[0]);
            found = Has(*documents[0], 0, tiers[1]) && found;
            if (!found)
                return {};
            return {{0, tiers[0]}, {0, tiers[1]}};
        }
        if (files_.size() != 2) {
            read_.Error(files_[2].File, 0, {},
                        "import ELAN files one at a time (two tiers) or two at a time (one tier "
                        "each), not " +
                            std::to_string(files_.size()));
            return {};
        }
        std::vector<TTierChoice> choice;
        for (std::size_t f = 0; f < 2; ++f) {
            std::string tier;
            if (tiers_.size() == 1) {
                tier = tiers_[0];
            } else if (tiers_.size() == 2) {
                tier = tiers_[f];
            } else {
                const std::vector<std::string> ids = documents[f]->TierIds();
                if (ids.size() != 1) {
                    read_.Error(files_[f].File, 0, {},
                                "the file has " + Counted(ids.size(), "tier") + " (" +
                                    documents[f]->TierList() +
                                    "); name the one to compare with --tier");
                    continue;
                }
                tier = ids[0];
            }
            if (Has(*documents[f], f, tier))
                choice.push_back({f, tier});
        }
        return choice;
    }

    const std::vector<TNamedText>& files_;
    const std::vector<std::string>& tiers_;
    TSourceRead read_;
};

} // namespace

TSourceRead ReadElanFiles(const std::vector<TNamedText>& files,
                          const std::vector<std::string>& tiers) {
    return TElanReader(files, tiers).Read();
}

} // namespace varnik::sources
