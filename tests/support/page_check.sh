# The steps the page tests share, sourced by them: xmllint finds nothing to say about a
# page, and headless Chromium renders it to a screenshot, prints it to PDF and dumps its DOM.
# The sourcing script sets work (a scratch folder), xmllint and chromium, and defines
# fail MESSAGE, which must not return.

# xmllint_quiet WHAT PAGE [OPTION...]: xmllint with the options accepts PAGE and writes nothing
# to stderr; WHAT names the page in the failure.
xmllint_quiet() {
    local what=$1 page=$2
    shift 2
    "$xmllint" "$@" --noout "$page" 2>"$work/xmllint.err" ||
        { cat "$work/xmllint.err" >&2; fail "xmllint rejected $what"; }
    [ ! -s "$work/xmllint.err" ] || { cat "$work/xmllint.err" >&2; fail "xmllint complained about $what"; }
}

# browse PAGE WIDTH,HEIGHT [OPTION...]: headless Chromium on PAGE in a window of that size.
browse() {
    local page=$1 size=$2
    shift 2
    timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
        --user-data-dir="$work/profile" --window-size="$size" "$@" \
        "file://$page" 2>"$work/chromium.err"
}

# render_print_dump PAGE WIDTH,HEIGHT: a screenshot that is a PNG of some content, a print
# that is a PDF, and the page's DOM as Chromium built it in $work/dom.html.
render_print_dump() {
    local page=$1 size=$2
    browse "$page" "$size" --screenshot="$work/page.png" ||
        { tail -5 "$work/chromium.err" >&2; fail "chromium could not take the screenshot"; }
    [ "$(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
        fail "the screenshot is not a PNG"
    [ "$(stat -c %s "$work/page.png")" -gt 20000 ] || fail "the screenshot is nearly empty"

    browse "$page" "$size" --print-to-pdf="$work/page.pdf" --no-pdf-header-footer ||
        fail "chromium could not print the page"
    [ "$(head -c 5 "$work/page.pdf")" = "%PDF-" ] || fail "the print is not a PDF"

    browse "$page" "$size" --dump-dom >"$work/dom.html" || fail "chromium could not load the page"
}
