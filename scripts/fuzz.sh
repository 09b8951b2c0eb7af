#!/usr/bin/env bash
# Runs every libFuzzer target of a VARNIK_FUZZ build (fuzz/CMakeLists.txt says how to make
# one) for SECONDS each, several at a time, each from its seeds (fuzz/seeds/TARGET) and the
# corpus it grew before (BUILD/corpus/TARGET). A finding is kept in BUILD/fuzz-findings and
# fails the run; every target's executions are printed.
#   scripts/fuzz.sh BUILD SECONDS [TARGET...]
# VARNIK_FUZZ_JOBS: how many at a time (default: the processors); VARNIK_FUZZ_FLAGS: more
# libFuzzer flags, e.g. "-fork=1 -ignore_crashes=1" to go on past a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/fuzz.sh BUILD SECONDS [TARGET...]}
seconds=${2:?usage: scripts/fuzz.sh BUILD SECONDS [TARGET...]}
shift 2
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    for seeds in fuzz/seeds/*/; do
        targets+=("$(basename "$seeds")")
    done
fi
mkdir -p "$build/corpus" "$build/fuzz-findings" "$build/fuzz-logs"

run_one() {
    local build=$1 seconds=$2 target=$3 max_len=65536
    # Two event files of at most 100 events a segment are short; longer inputs only slow it.
    [ "$target" = pair_fuzz ] && max_len=4096
    # Two bytes an event, at most 150 events an observer: what is longer is not read.
    [ "$target" = timed_run_fuzz ] && max_len=1024
    mkdir -p "$build/corpus/$target"
    local log="$build/fuzz-logs/$target.log" before status=0
    before=$(find "$build/fuzz-findings" -name "$target-*" | wc -l)
    # shellcheck disable=SC2086 # the flags are words
    "$build/fuzz/$target" ${VARNIK_FUZZ_FLAGS:-} -max_total_time="$seconds" -max_len="$max_len" \
        -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-findings/$target-" "$build/corpus/$target" \
        "fuzz/seeds/$target" >"$log" 2>&1 || status=$?
    # The count of a plain run, else the last one a -fork run printed.
    local executions
    executions=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
    [ -n "$executions" ] || executions=$(grep -ao '^#[0-9]*:' "$log" | tr -d '#:' | tail -n 1)
    local found=$(($(find "$build/fuzz-findings" -name "$target-*" | wc -l) - before))
    if [ "$status" -eq 0 ] && [ "$found" -eq 0 ]; then
        echo "$target: ${executions:-?} executions, no finding"
    else
        echo "$target: ${executions:-?} executions, FINDING ($found kept; log $log)"
        tail -n 40 "$log"
        return 1
    fi
}
export -f run_one
printf '%s\n' "${targets[@]}" |
    xargs -P "${VARNIK_FUZZ_JOBS:-$(nproc)}" -I{} bash -c 'run_one "$@"' _ "$build" "$seconds" {}
