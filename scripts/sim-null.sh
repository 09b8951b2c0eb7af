#!/usr/bin/env bash
# A short run of the null's simulation (bench/null_level): independent observers in the shapes
# of few segments and few sessions, 1,000 pairs each with a fixed seed; fails when a p-value's
# level lies above 0.05 plus three Monte-Carlo standard errors (three: a dozen shapes at two
# would fail about one run in seven by chance alone). The full figures, with their
# command, are in docs/inference.md. Takes the build folder as built by scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VARNIK_BUILD_DIR:-build}"
cmake --build "$build" --target null_level -j "$(nproc)"
"$build/bench/null_level" --quick 1 --check 1 --band 3 --studies 1000 --threads 4
