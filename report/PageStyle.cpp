/*
 * Joins the shared style rules and a page's own into one style element.
 */
#include "report/PageStyle.h"

namespace varnik::report {
namespace {

// Print rules ask browsers to keep the background colours and drop the screen padding.
constexpr std::string_view SharedRules = R"(
:root { --ink: #1d2433; --muted: #5d6678; --line: #d3d9e3; --accent: #2b5c8a; --head: #f1f4f8;
        --link: #1f5fbf; --bad: #b42318; --good: #1e7b34;
        --sans: "DejaVu Sans", "Helvetica Neue", Arial, sans-serif;
        --mono: "DejaVu Sans Mono", "Liberation Mono", monospace; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; box-sizing: border-box; }
body { font: 14px/1.45 var(--sans); color: var(--ink); margin: 0 auto; padding: 28px 36px 40px;
       background: #fff; }
h1 { font-size: 24px; margin: 0 0 2px; letter-spacing: -0.01em; }
h2 { font-size: 16px; margin: 30px 0 10px; padding-bottom: 4px; border-bottom: 2px solid var(--accent);
     break-after: avoid; page-break-after: avoid; }
p { margin: 6px 0; }
a { color: var(--link); }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; margin: 4px 0; }
th, td { border: 1px solid var(--line); padding: 3px 9px; }
th { background: var(--head); font-weight: 600; }
@media print {
  body { max-width: none; padding: 0; font-size: 11px; }
  h2 { margin-top: 18px; }
}
)";

} // namespace

std::string PageStyle(std::string_view pageRules) {
    std::string style = "<style>";
    style += SharedRules;
    // Page rules come last, so they win over shared ones of equal weight. That includes the print
    // rules above, as a media query adds no weight. The text goes in unchanged and must be CSS
    // without a style tag.
    style += pageRules;
    style += "</style>\n";
    return style;
}

} // namespace varnik::report
