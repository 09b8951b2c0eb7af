#!/usr/bin/env bash
# The study page of the fixture study in real tools: well-formed XML (so also for any HTML
# parser), and laid out by headless Chromium, which must render it to a screenshot, print
# it to PDF and show the forest plot and the table in its DOM. Any failure fails.
set -euo pipefail
cli=$1
study=$2
xmllint=$3
chromium=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "study page: $*" >&2; exit 1; }

status=0
"$cli" batch --manifest "$study/manifest.csv" --report-dir "$work/study" --bootstrap 200 \
    >"$work/table.csv" 2>"$work/err" || status=$?
[ "$status" = 1 ] || { cat "$work/err" >&2; fail "varnik-cli batch ended with $status, not 1"; }
page=$work/study/index.html
[ -s "$page" ] || fail "index.html was not written"
for id in worked sample; do
    [ -s "$work/study/$id/report.html" ] || fail "the report folder of $id is missing"
done
[ ! -e "$work/study/codes" ] || fail "a rejected pair has a report folder"

"$xmllint" --noout "$page" 2>"$work/xmllint.err" || { cat "$work/xmllint.err" >&2; fail "xmllint rejected the page"; }
[ ! -s "$work/xmllint.err" ] || { cat "$work/xmllint.err" >&2; fail "xmllint complained"; }
! grep -qiE '<script|<link|src="http|href="http' "$page" || fail "the page is not self-contained"

browse() {
    timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
        --user-data-dir="$work/profile" --window-size=1200,1400 "$@" \
        "file://$page" 2>"$work/chromium.err"
}
browse --screenshot="$work/page.png" || { tail -5 "$work/chromium.err" >&2; fail "chromium could not take the screenshot"; }
[ "$(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the screenshot is not a PNG"
[ "$(stat -c %s "$work/page.png")" -gt 20000 ] || fail "the screenshot is nearly empty"

browse --print-to-pdf="$work/page.pdf" --no-pdf-header-footer || fail "chromium could not print the page"
[ "$(head -c 5 "$work/page.pdf")" = "%PDF-" ] || fail "the print is not a PDF"

browse --dump-dom >"$work/dom.html" || fail "chromium could not load the page"
grep -q "<title>Agreement study</title>" "$work/dom.html" || fail "the DOM lacks the page's title"
[ "$(grep -o '<rect class="point"' "$work/dom.html" | wc -l)" = 2 ] || fail "the forest plot lacks its two points"
grep -q '<polygon' "$work/dom.html" || fail "the forest plot lacks the pooled diamond"
[ "$(grep -o '<tr' "$work/dom.html" | wc -l)" = 6 ] || fail "the table lacks rows"
grep -q 'href="worked/report.html"' "$work/dom.html" || fail "the DOM lacks the link to a pair's report"
echo "study page: well-formed, rendered, printed"
