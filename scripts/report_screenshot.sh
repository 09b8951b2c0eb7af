#!/usr/bin/env bash
# Renders the sample pair's agreement report with headless Chromium into docs/report.png, the
# picture the README shows. Usage: scripts/report_screenshot.sh [path/to/varnik-cli]
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build/cli/varnik-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" --report-dir "$work/report" examples/observer1.qvf examples/observer2.qvf >/dev/null
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
    --user-data-dir="$work/profile" --window-size=1100,2160 \
    --screenshot="$PWD/docs/report.png" "file://$work/report/report.html" 2>/dev/null
echo "docs/report.png written"
