#pragma once
// A BORIS project (.boris): one JSON document with the ethogram ("behaviors_conf"), the
// subjects ("subjects_conf") and the observations, each with its events
// [time, subject, code, modifier, comment, ...]. A state behaviour is recorded as two events
// of the same code and subject, its start and its stop.

#include "import/SourceRead.h"

#include <string>
#include <string_view>

namespace varnik::sources {

// True when the text is a JSON object that holds "observations".
bool LooksLikeBorisProject(std::string_view path, std::string_view text);

TSourceRead ReadBorisProject(const std::string& file, std::string_view text,
                             const TImportSelectors& selectors);

// The project's observations by id, in the order the file lists them; none when it is no
// complete JSON object with "observations".
std::vector<std::string> BorisProjectObservations(std::string_view text);

} // namespace varnik::sources
