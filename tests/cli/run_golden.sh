#!/usr/bin/env bash
# End to end: runs the varnik-cli program on every fixture pair exactly as a user would
# (LC_ALL=C varnik-cli $(cat args) file1.qvf file2.qvf) and compares stdout, stderr and the
# exit status with the expected files.
set -u
cli=$1
root=$2
failed=0
passed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for dir in "$root"/*/; do
    name=$(basename "$dir")
    # shellcheck disable=SC2046
    (cd "$dir" && LC_ALL=C "$cli" $(cat args) file1.qvf file2.qvf >"$work/out" 2>"$work/err")
    status=$?
    ok=1
    [ "$status" = "$(tr -d '[:space:]' <"$dir/expected.rc")" ] || { echo "$name: exit status $status"; ok=0; }
    cmp -s "$work/out" "$dir/expected.out" || { echo "$name: stdout differs"; diff "$dir/expected.out" "$work/out" | head -20; ok=0; }
    diff -q <(cat "$dir/expected.err") "$work/err" >/dev/null || { echo "$name: stderr differs"; diff "$dir/expected.err" "$work/err" | head -5; ok=0; }
    if [ "$ok" = 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "golden cases: $passed passed, $failed failed"
[ "$failed" = 0 ]
