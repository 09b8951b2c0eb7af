#pragma once
// Times as the sources write them and as the event files keep them: seconds with a point
// for the decimals whatever the user's locale, since the files travel between machines.

#include <optional>
#include <string>
#include <string_view>

namespace varnik::sources {

// "12.345", "12", "0.5" or "hh:mm:ss.mmm" / "mm:ss.mmm" as seconds; blanks around are
// allowed. nullopt for anything else, and for a value that is not finite. The sign is kept:
// the caller refuses negative times with its own message.
std::optional<double> ParseSeconds(std::string_view text);

// The shortest text that reads back as the same value: 12.345, 12, 0.04.
std::string SecondsText(double seconds);

} // namespace varnik::sources
