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
# shellcheck source=../support/page_check.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/page_check.sh"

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

xmllint_quiet "the page" "$page"
! grep -qiE '<script|<link|src="http|href="http' "$page" || fail "the page is not self-contained"

render_print_dump "$page" 1200,1400
grep -q "<title>Agreement study</title>" "$work/dom.html" || fail "the DOM lacks the page's title"
[ "$(grep -o '<rect class="point"' "$work/dom.html" | wc -l)" = 2 ] || fail "the forest plot lacks its two points"
grep -q '<polygon' "$work/dom.html" || fail "the forest plot lacks the pooled diamond"
[ "$(grep -o '<tr' "$work/dom.html" | wc -l)" = 6 ] || fail "the table lacks rows"
grep -q 'href="worked/report.html"' "$work/dom.html" || fail "the DOM lacks the link to a pair's report"
echo "study page: well-formed, rendered, printed"
