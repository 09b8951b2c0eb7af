/*
 * Turns the slots and tiers of one document into a time, or a reason for having none, under each
 * slot id. Slots are read before tiers, because annotations are held as positions in the slot
 * list. The walk then goes from tiers without a parent down through their dependents and writes
 * proposed times into that shared list, where deeper levels read them as their parents'
 * boundaries. A last pass chooses for each slot between its written time, its fault, its proposal
 * and interpolation, and only there turns milliseconds into seconds.
 */
#include "import/ElanTimeSlots.h"

#include "import/SourceRead.h"
#include "import/TimeText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace varnik::sources {
namespace {

struct TSlot {
    std::string Id;
    std::optional<double> Milliseconds; // as written
    std::optional<double> Proposed;     // placed without a time of its own
};

// Holds positions and not times, so a boundary placed later in the walk is seen by every
// annotation that shares the slot.
struct TAlignable {
    std::size_t Begin = 0; // slot indexes in the time order
    std::size_t End = 0;
};

struct TTier {
    std::string Parent;
    std::vector<TAlignable> Annotations; // by begin slot index
};

class TSlotPlacer {
public:
    explicit TSlotPlacer(const pugi::xml_node& document) {
        ReadTimeOrder(document);
        ReadTiers(document);
    }

    TElanSlotTimes Place() {
        // Only tiers without a parent start the walk. A tier whose parent id matches no tier is
        // never reached, and its unaligned slots are left to the interpolation in Times.
        for (const auto& [id, tier] : tiers_) {
            if (!tier.Parent.empty())
                continue;
            for (const TAlignable& annotation : tier.Annotations)
                PlaceChildren(id, annotation);
        }
        return Times();
    }

private:
    void ReadTimeOrder(const pugi::xml_node& document) {
        for (const pugi::xml_node slot : document.child("TIME_ORDER").children("TIME_SLOT")) {
            TSlot read{slot.attribute("TIME_SLOT_ID").as_string(), {}, {}};
            // A slot without the attribute is merely unaligned. One with an unusable value also
            // stays in the list without a time, so positions still follow the time order, and its
            // fault is kept to be reported in Times.
            if (const pugi::xml_attribute value = slot.attribute("TIME_VALUE")) {
                // The parser is used for the number alone: the value is in milliseconds and stays
                // so until Times divides it.
                const std::optional<double> milliseconds = ParseSeconds(value.as_string());
                if (milliseconds && *milliseconds >= 0)
                    read.Milliseconds = milliseconds;
                else
                    faults_[read.Id] = "the time slot " + InQuotes(read.Id) +
                                       " has the time value " + InQuotes(value.as_string()) +
                                       ", not a whole, positive number of milliseconds";
            }
            // The size before the push is the position this slot is about to take, and the id must
            // be copied here before the slot is moved away. For a repeated id, emplace keeps the
            // first position.
            index_.emplace(read.Id, slots_.size());
            slots_.push_back(std::move(read));
        }
    }

    void ReadTiers(const pugi::xml_node& document) {
        for (const pugi::xml_node tier : document.children("TIER")) {
            TTier& read = tiers_[tier.attribute("TIER_ID").as_string()];
            read.Parent = tier.attribute("PARENT_REF").as_string();
            for (const pugi::xml_node annotation : tier.children("ANNOTATION")) {
                const pugi::xml_node alignable = annotation.child("ALIGNABLE_ANNOTATION");
                const auto begin = index_.find(alignable.attribute("TIME_SLOT_REF1").as_string());
                const auto end = index_.find(alignable.attribute("TIME_SLOT_REF2").as_string());
                // Annotations that refer to another annotation have no alignable child; pugixml
                // then gives empty attribute texts, so the node itself is tested too, in case a
                // slot has an empty id. An annotation naming an unknown slot is left out.
                if (alignable && begin != index_.end() && end != index_.end())
                    read.Annotations.push_back({begin->second, end->second});
            }
            // Within searches by begin position with a binary search and stops at the first one
            // past the parent, so it relies on this order.
            std::stable_sort(
                read.Annotations.begin(), read.Annotations.end(),
                [](const TAlignable& a, const TAlignable& b) { return a.Begin < b.Begin; });
        }
        for (const auto& [id, tier] : tiers_) {
            if (!tier.Parent.empty())
                children_[tier.Parent].push_back(id);
        }
    }

    bool Aligned(std::size_t slot) const { return slots_[slot].Milliseconds.has_value(); }

    double TimeOf(std::size_t slot) const {
        const TSlot& s = slots_[slot];
        return s.Milliseconds ? *s.Milliseconds : s.Proposed.value_or(0.0);
    }

    // The annotations of each dependent tier within parent, their boundaries spread as ELAN
    // spreads them, then their own children. depth stops a file whose tiers are their own
    // parents.
    void PlaceChildren(const std::string& tierId, const TAlignable& parent, int depth = 0) {
        const auto dependents = children_.find(tierId);
        if (dependents == children_.end() || depth > 64)
            return;
        for (const std::string& childTier : dependents->second) {
            const std::vector<TAlignable> within = Within(tiers_[childTier], parent);
            // Must come before the recursion: each child becomes the parent there, and its
            // boundaries are read as the ends to spread between.
            SpreadUnaligned(within, parent);
            for (const TAlignable& child : within)
                PlaceChildren(childTier, child, depth + 1);
        }
    }

    static std::vector<TAlignable> Within(const TTier& tier, const TAlignable& parent) {
        std::vector<TAlignable> within;
        auto it = std::lower_bound(
            tier.Annotations.begin(), tier.Annotations.end(), parent.Begin,
            [](const TAlignable& a, std::size_t begin) { return a.Begin < begin; });
        // Both ends are inclusive, and an annotation that begins inside the parent but ends beyond
        // it is skipped.
        for (; it != tier.Annotations.end() && it->Begin <= parent.End; ++it) {
            if (it->End <= parent.End)
                within.push_back(*it);
        }
        return within;
    }

    // A run of unaligned boundaries between two boundaries with a time (or the parent's own)
    // gets begin + k * trunc((end - begin) / count) milliseconds, as ELAN computes it in whole
    // milliseconds.
    void SpreadUnaligned(const std::vector<TAlignable>& within, const TAlignable& parent) {
        // The set puts boundaries in time order and counts a slot shared by two adjoining children
        // once, so it takes one share of the span.
        std::set<std::size_t> boundaries;
        for (const TAlignable& child : within) {
            boundaries.insert(child.Begin);
            boundaries.insert(child.End);
        }
        const std::vector<std::size_t> slots(boundaries.begin(), boundaries.end());
        // The parent's boundaries count as fixed even without a written time, since the level
        // above has dealt with them. Other proposals from earlier calls do not, and are computed
        // again.
        std::set<std::size_t> done{parent.Begin, parent.End};
        // Set only while a run is open; it is a position in slots, not a slot index, and lies one
        // before the run's first boundary.
        std::optional<std::ptrdiff_t> runBefore;
        double beginTime = 0;
        for (std::size_t j = 0; j < slots.size(); ++j) {
            const bool fixed = Aligned(slots[j]) || done.count(slots[j]) != 0;
            if (!fixed) {
                if (!runBefore) {
                    runBefore = static_cast<std::ptrdiff_t>(j) - 1;
                    if (*runBefore >= 0)
                        beginTime = TimeOf(slots[static_cast<std::size_t>(*runBefore)]);
                }
                continue;
            }
            if (!runBefore)
                continue;
            const double endTime = TimeOf(slots[j]);
            const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(j) - *runBefore;
            // With fixed boundaries at 1000 and 2000 and two unaligned ones between, count is 3
            // and step is trunc(333.33) = 333, giving 1333 and 1666; the last gap takes the
            // remainder, 334.
            const double step = std::trunc((endTime - beginTime) / static_cast<double>(count));
            for (std::ptrdiff_t k = 1; k < count; ++k) {
                const std::size_t slot = slots[static_cast<std::size_t>(*runBefore + k)];
                slots_[slot].Proposed = beginTime + static_cast<double>(k) * step;
                done.insert(slot);
            }
            runBefore.reset();
            beginTime = 0;
        }
    }

    TElanSlotTimes Times() const {
        TElanSlotTimes times;
        std::optional<std::size_t> before;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            const TSlot& slot = slots_[i];
            if (slot.Milliseconds) {
                before = i;
                times.Seconds[slot.Id] = *slot.Milliseconds / 1000;
            } else if (const auto fault = faults_.find(slot.Id); fault != faults_.end()) {
                // Tested before the proposal, because a slot with a bad time value may have been
                // given one in the walk and must still be reported.
                times.Unplaced[slot.Id] = fault->second;
            } else if (slot.Proposed) {
                times.Seconds[slot.Id] = *slot.Proposed / 1000;
            } else if (const auto between = BetweenNeighbours(before, i)) {
                times.Seconds[slot.Id] = *between / 1000;
            } else {
                times.Unplaced[slot.Id] = "the time slot " + InQuotes(slot.Id) +
                                          " has no time and no slot with a time on both sides "
                                          "of it to place it between";
            }
        }
        return times;
    }

    // Only written times serve as neighbours, never proposed ones, and the result is not
    // truncated. With 1000 at position 2 and 4000 at position 5, position 3 gets 1000 + 3000 * 1 /
    // 3 = 2000. The divisor cannot be zero, as before < i < after.
    std::optional<double> BetweenNeighbours(std::optional<std::size_t> before,
                                            std::size_t i) const {
        std::optional<std::size_t> after;
        for (std::size_t j = i + 1; j < slots_.size() && !after; ++j) {
            if (slots_[j].Milliseconds)
                after = j;
        }
        if (!before || !after)
            return std::nullopt;
        const double low = *slots_[*before].Milliseconds;
        const double high = *slots_[*after].Milliseconds;
        return low + (high - low) * static_cast<double>(i - *before) /
                         static_cast<double>(*after - *before);
    }

    std::vector<TSlot> slots_;
    std::map<std::string, std::size_t> index_;
    std::map<std::string, std::string> faults_;
    std::map<std::string, TTier> tiers_;
    // Parent tier id to its dependents, in order of tier id and not of the document, as it is
    // filled from the sorted map.
    std::map<std::string, std::vector<std::string>> children_;
};

} // namespace

// The node passed must hold TIME_ORDER and the TIER elements as direct children; without a time
// order both result maps are empty.
TElanSlotTimes PlaceElanTimeSlots(const pugi::xml_node& document) {
    return TSlotPlacer(document).Place();
}

} // namespace varnik::sources
