#!/usr/bin/env bash
# The report page of the sample pair (and of the 0/0 case) in real tools: well-formed for
# libxml2's HTML parser, and laid out by headless Chromium, which must render it to a
# screenshot, print it to PDF and show the page's own content in its DOM; the same for a timed
# study's page (well-formed XML, as its SVG timelines need), with its script run by Chromium.
# Any failure fails.
set -euo pipefail
cli=$1
examples=$2
zero_pair=$3
xmllint=$4
chromium=$5
timed_example=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "report page: $*" >&2; exit 1; }
# shellcheck source=../support/page_check.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/page_check.sh"

"$cli" --report-dir "$work/sample" "$examples/observer1.qvf" "$examples/observer2.qvf" >/dev/null ||
    fail "varnik-cli failed on the sample pair"
"$cli" --report-dir "$work/zero" "$zero_pair/file1.qvf" "$zero_pair/file2.qvf" >/dev/null 2>&1 &&
    fail "the 0/0 pair should end with status 1"

for page in "$work/sample/report.html" "$work/zero/report.html"; do
    [ -s "$page" ] || fail "$page was not written"
    xmllint_quiet "$page" "$page" --html
done

render_print_dump "$work/sample/report.html" 1100,2300
grep -q "<title>Observer agreement: observer1.qvf and observer2.qvf</title>" "$work/dom.html" || fail "the DOM lacks the page's title"
grep -q "Agreement matrix" "$work/dom.html" || fail "the DOM lacks the agreement matrix"
[ "$(grep -o '<div class="segment">' "$work/dom.html" | wc -l)" = 6 ] || fail "the DOM lacks segment alignments"

"$cli" timed "$timed_example" --tolerance-scan 0:2:1 --report-dir "$work/timed" >/dev/null ||
    fail "varnik-cli timed failed on the worked example"
xmllint_quiet "the timed page" "$work/timed/report.html"
render_print_dump "$work/timed/report.html" 1100,2300
for section in files parameters matrix codes scan definitions sessions; do
    grep -q "<h2 id=\"$section\">" "$work/dom.html" || fail "the timed page's DOM lacks the section $section"
done
[ "$(grep -o '<div class="strip"' "$work/dom.html" | wc -l)" = 2 ] || fail "the DOM lacks the timelines"
# The zoom script ran: it set each timeline's width from the slider's 20 pixels per second.
grep -q '<div class="strip" data-seconds="16.000" style="width: 320px;">' "$work/dom.html" ||
    fail "the zoom script did not size the timelines"
echo "report page: well-formed, rendered, printed"
