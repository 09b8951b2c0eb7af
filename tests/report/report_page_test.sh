#!/usr/bin/env bash
# The report page of the sample pair (and of the 0/0 case) in real tools: well-formed for
# libxml2's HTML parser, and laid out by headless Chromium, which must render it to a
# screenshot, print it to PDF and show the page's own content in its DOM. Any failure fails.
set -euo pipefail
cli=$1
examples=$2
zero_pair=$3
xmllint=$4
chromium=$5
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
echo "report page: well-formed, rendered, printed"
