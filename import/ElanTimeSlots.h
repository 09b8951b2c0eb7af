#pragma once
// The times of an ELAN file's time slots. A slot with a time keeps it. A slot without one (the
// inner boundaries of a subdivided parent annotation) is placed as ELAN places it: for every
// annotation, the unaligned boundaries of its child annotations on each dependent tier are
// spread evenly, in whole milliseconds, between the nearest boundaries that have a time, the
// parent's own boundaries included; children are placed after their parent. A slot that no
// parent annotation spans lies between the nearest slots with a time before and after it in
// the time order, at an even share of the way.

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace varnik::sources {

struct TElanSlotTimes {
    std::map<std::string, double> Seconds; // slot id -> seconds
    // Slots without a time that nothing places, and slots whose time is not a time: slot id ->
    // why, for the annotations that use them (a fault of a slot no chosen tier uses is no
    // fault of the import).
    std::map<std::string, std::string> Unplaced;
};

TElanSlotTimes PlaceElanTimeSlots(const pugi::xml_node& document);

} // namespace varnik::sources
