#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), shows varnik-cli's results for the sample pair,
# then starts the desktop program on it. Without a display, run it under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${VARNIK_BUILD_DIR:-build}
"$build/cli/varnik-cli" --show-align --show-kappa-table examples/observer1.qvf examples/observer2.qvf
if [ -x "$build/ui/varnik" ]; then
    exec "$build/ui/varnik" examples/observer1.qvf examples/observer2.qvf
fi
