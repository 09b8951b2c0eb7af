#!/usr/bin/env bash
# End to end, as the real program meets them: standard output on a full disk, a FIFO given
# as an event file, standard input as one file, and memory that runs out under a limit
# (skipped in a sanitizer build, whose allocator needs far more address space).
#   cli_hostile.sh VARNIK_CLI FIXTURE_DIR [sanitized]
set -u
cli=$1
pair=$2
sanitized=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
expect() { # name, expected status, expected stderr, actual status
    if [ "$4" != "$2" ] || [ "$(cat "$work/err")" != "$3" ]; then
        echo "$1: exit status $4, stderr: $(head -c 300 "$work/err")"
        failed=$((failed + 1))
    fi
}
export LC_ALL=C

if [ -w /dev/full ]; then
    "$cli" "$pair/file1.qvf" "$pair/file2.qvf" >/dev/full 2>"$work/err"
    expect "stdout on a full disk" 2 "Cannot write standard output: No space left on device" $?
fi

mkfifo "$work/fifo.qvf"
timeout 20 "$cli" "$work/fifo.qvf" "$pair/file2.qvf" >/dev/null 2>"$work/err"
expect "a FIFO as an event file" 2 "Cannot open file \"$work/fifo.qvf\". Not a regular file." $?

# shellcheck disable=SC2046
"$cli" $(cat "$pair/args") - "$pair/file2.qvf" <"$pair/file1.qvf" >"$work/out" 2>"$work/err"
expect "standard input as the first file" 0 "" $?
cmp -s "$work/out" "$pair/expected.out" || { echo "standard input: stdout differs"; failed=$((failed + 1)); }

if [ -z "$sanitized" ]; then
    truncate -s 400M "$work/big.qvf"
    (ulimit -v 300000 && "$cli" "$pair/file1.qvf" "$work/big.qvf" >/dev/null 2>"$work/err")
    expect "out of memory" 2 "Not enough memory." $?
fi

echo "hostile cases: $failed failed"
[ "$failed" = 0 ]
