#!/usr/bin/env bash
# A short run of bench/team_coverage: four shapes of team studies, 400 studies each (teams of
# 3 and 5 equal observers over 20 sessions, 4 over 5 sessions, and 4 with one poor observer
# over 20 sessions). Fails when the team's or the pairs' coverage lies outside 0.95 +- 4
# Monte-Carlo errors (0.906 to 0.994), the leave-one-out flag's false alarms above
# 0.05 + 4 errors (0.094) or its power against the poor observer below 0.80 - 4 errors
# (0.72). The full figures, and how to rerun them, are in docs/team.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${VARNIK_BUILD_DIR:-build}"
cmake --build "$build" -j "$(nproc)" --target team_coverage
if ! "$build/bench/team_coverage" --quick 1 --studies 400 --band 4 --jobs "$(nproc)"; then
    echo "sim-team: a team figure fell outside its Monte-Carlo band" >&2
    exit 1
fi
