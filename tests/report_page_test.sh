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

"$cli" --report-dir "$work/sample" "$examples/observer1.qvf" "$examples/observer2.qvf" >/dev/null ||
    fail "varnik-cli failed on the sample pair"
"$cli" --report-dir "$work/zero" "$zero_pair/file1.qvf" "$zero_pair/file2.qvf" >/dev/null 2>&1 &&
    fail "the 0/0 pair should end with status 1"

for page in "$work/sample/report.html" "$work/zero/report.html"; do
    [ -s "$page" ] || fail "$page was not written"
    "$xmllint" --html --noout "$page" 2>"$work/xmllint.err" || { cat "$work/xmllint.err" >&2; fail "xmllint rejected $page"; }
    [ ! -s "$work/xmllint.err" ] || { cat "$work/xmllint.err" >&2; fail "xmllint complained about $page"; }
done

browse() {
    timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
        --user-data-dir="$work/profile" --window-size=1100,2300 "$@" \
        "file://$work/sample/report.html" 2>"$work/chromium.err"
}
browse --screenshot="$work/page.png" || { tail -5 "$work/chromium.err" >&2; fail "chromium could not take the screenshot"; }
[ "$(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the screenshot is not a PNG"
[ "$(stat -c %s "$work/page.png")" -gt 20000 ] || fail "the screenshot is nearly empty"

browse --print-to-pdf="$work/page.pdf" --no-pdf-header-footer || fail "chromium could not print the page"
[ "$(head -c 5 "$work/page.pdf")" = "%PDF-" ] || fail "the print is not a PDF"

browse --dump-dom >"$work/dom.html" || fail "chromium could not load the page"
grep -q "<title>Observer agreement: observer1.qvf and observer2.qvf</title>" "$work/dom.html" || fail "the DOM lacks the page's title"
grep -q "Agreement matrix" "$work/dom.html" || fail "the DOM lacks the agreement matrix"
[ "$(grep -o '<div class="segment">' "$work/dom.html" | wc -l)" = 6 ] || fail "the DOM lacks segment alignments"
echo "report page: well-formed, rendered, printed"
