#!/usr/bin/env bash
# Renders the study page of a demonstration study with headless Chromium into docs/study.png,
# the picture the README shows: twelve generated pairs whose observers disagree more or less
# often, one pair whose files declare different codes and one with a file missing.
# Usage: scripts/study_screenshot.sh [build folder]   (needs varnik-cli and bench/generate_pair)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/obs1" "$work/obs2"
echo "id,file1,file2,site,observers" >"$work/study.csv"
i=0
# substitution, deletion and insertion chances per event of observer 2
for rates in "0.02 0.01 0.01" "0.05 0.03 0.03" "0.08 0.04 0.05" "0.03 0.02 0.02" \
             "0.15 0.06 0.06" "0.04 0.02 0.03" "0.06 0.05 0.04" "0.10 0.05 0.05" \
             "0.02 0.02 0.02" "0.25 0.08 0.08" "0.05 0.02 0.02" "0.07 0.03 0.03"; do
    set -- $rates
    i=$((i + 1))
    id=$(printf "s%02d" "$i")
    "$build/bench/generate_pair" --events $((300 + i * 37)) --codes 8 --sessions 4 --seed "$i" \
        --substitution "$1" --deletion "$2" --insertion "$3" \
        "$work/obs1/$id.qvf" "$work/obs2/$id.qvf" >/dev/null
    site=$([ $((i % 2)) = 0 ] && echo Leipzig || echo Utrecht)
    observers=$([ $((i % 3)) = 0 ] && echo "AK+MB" || echo "AK+JS")
    echo "$id,obs1/$id.qvf,obs2/$id.qvf,$site,$observers" >>"$work/study.csv"
done
cp tests/fixtures/batch/study/obs1/codes.qvf "$work/obs1/s13.qvf"
cp tests/fixtures/batch/study/obs2/codes.qvf "$work/obs2/s13.qvf"
echo "s13,obs1/s13.qvf,obs2/s13.qvf,Utrecht,AK+JS" >>"$work/study.csv"
echo "s14,obs1/s14.qvf,obs2/s14.qvf,Leipzig,AK+MB" >>"$work/study.csv"
# From the study's folder, so the messages name the files as the manifest does.
cli=$(realpath "$build/cli/varnik-cli")
(cd "$work" && "$cli" batch --manifest study.csv --report-dir report >/dev/null) || [ $? = 1 ]
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
    --user-data-dir="$work/profile" --window-size=1400,1160 \
    --screenshot="$PWD/docs/study.png" "file://$work/report/index.html" 2>/dev/null
echo "docs/study.png written"
