#pragma once
// The style sheet the pair's report page and the study page share: one palette, one type,
// the headings, the tables and the printed page. Each page adds the rules of its own parts.

#include <string>
#include <string_view>

namespace varnik::report {

// A <style> element: the shared rules, then pageRules, which may use the palette's variables
// (--ink, --muted, --line, --accent, --head, --link, --bad, --good, --sans, --mono).
std::string PageStyle(std::string_view pageRules);

} // namespace varnik::report
