#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh, which takes the arguments to its cmake call), then
# runs every test of the project, the browser page's too (scripts/web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh "$@"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${VARNIK_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
# The page that runs Varnik in the browser: its WebAssembly build (kept in build-web/) and its
# tests in chromium against the varnik-cli just built.
bash scripts/web.sh --test
