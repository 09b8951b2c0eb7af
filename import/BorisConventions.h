#pragma once
// What a BORIS project and BORIS's exports write alike, read one way for both: the subject of
// events without one, and a behaviour's code with its modifiers.

#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {

// BORIS's own name for the events coded without a subject; its files leave the subject empty.
inline constexpr std::string_view NoFocalSubject = "No focal subject";

// Whether an event of subject belongs to the subject a user asked for (an empty request takes
// every event): "No focal subject" asks for the events without a subject too.
bool SubjectMatches(std::string_view requested, std::string_view subject);

// The code of a behaviour with its modifiers, the same from a project ("2|3", one string of
// every modifier set) and from its exports (a Modifiers column of that string, or one column a
// set): "code|m1|m2", each modifier trimmed of blanks, sets with nothing chosen ("None" or
// empty) left out, the code alone when none is left.
std::string CodeWithModifiers(std::string code, const std::vector<std::string_view>& modifiers);

} // namespace varnik::sources
