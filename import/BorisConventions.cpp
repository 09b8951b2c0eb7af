/*
 * Answers two questions about a coded event: whether its subject meets the request, and which code
 * stands for its behaviour and chosen modifiers together.
 */
#include "import/BorisConventions.h"

#include "import/SourceRead.h"

namespace varnik::sources {

bool SubjectMatches(std::string_view requested, std::string_view subject) {
    if (requested.empty() || subject == requested)
        return true;
    return requested == NoFocalSubject && TrimmedBlanks(subject).empty();
}

std::string CodeWithModifiers(std::string code, const std::vector<std::string_view>& modifiers) {
    for (std::string_view field : modifiers) {
        // A project's string and an export's Modifiers column hold every set, '|' between.
        while (true) {
            // With no bar left, substr takes the whole rest as the last modifier: "eat" with
            // "fast|None| left" becomes "eat|fast|left".
            const std::size_t bar = field.find('|');
            const std::string_view modifier = TrimmedBlanks(field.substr(0, bar));
            if (!modifier.empty() && modifier != "None")
                code.append("|").append(modifier);
            if (bar == std::string_view::npos)
                break;
            field.remove_prefix(bar + 1);
        }
    }
    return code;
}

} // namespace varnik::sources
