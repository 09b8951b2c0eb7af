#!/usr/bin/env bash
# A short run of the simulation programs (bench/coverage, bench/timed_coverage): a few shapes
# of the interval's coverage (5 and 40 sessions, the pooled row over 5 pairs, classic and
# timed), 400 studies each. Fails when a default interval's coverage lies outside 0.95 +- 4
# Monte-Carlo errors (0.906 to 0.994): the percentile bootstrap's 0.84 at 5 sessions would.
# The full figures, and how to rerun them, are in docs/inference.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VARNIK_BUILD_DIR:-build}"
cmake --build "$build" -j "$(nproc)" --target coverage timed_coverage
"$build/bench/coverage" --quick 1 --studies 400 --band 4 &
classic=$!
"$build/bench/timed_coverage" --quick 1 --studies 400 --band 4 &
timed=$!
status=0
wait "$classic" || status=1
wait "$timed" || status=1
[ "$status" -eq 0 ] || echo "sim-coverage: a coverage fell outside its Monte-Carlo band" >&2
exit "$status"
