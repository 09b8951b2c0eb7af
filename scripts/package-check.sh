#!/usr/bin/env bash
# Builds the Debian package from the release tree (scripts/setup.sh made it), unpacks it into a
# temporary root and checks it there as a user would meet it: the files it installs, its
# dependencies, both programs' versions against the project's, varnik-cli on the sample pair
# and every fixture case, the Python module's version and a run of it against varnik-cli's, the desktop entry, the AppStream metainfo, the MIME type and the
# man pages.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VARNIK_BUILD_DIR:-build}

failed=0
passed=0
check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "package check failed: $what" >&2
        failed=$((failed + 1))
    fi
}

rm -f "$build"/varnik_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/varnik_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package check: no single varnik_*.deb in $build" >&2; exit 1; }
deb=${debs[0]}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
usr=$root/usr
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# What it installs.
expected_files=(
    bin/varnik bin/varnik-cli
    share/applications/varnik.desktop
    share/mime/packages/varnik.xml
    share/metainfo/org.example.varnik.metainfo.xml
    share/icons/hicolor/scalable/apps/varnik.svg
    share/man/man1/varnik.1.gz share/man/man1/varnik-cli.1.gz
    share/doc/varnik/examples/observer1.qvf share/doc/varnik/examples/observer2.qvf
    lib/python3/dist-packages/varnik/__init__.py
    "$(cd "$usr" && ls lib/python3/dist-packages/varnik/_core.*.so 2>/dev/null | head -n 1)"
    share/varnik/boris-plugin/varnik_agreement.py
)
for size in 16 32 48 64 128 256; do
    expected_files+=("share/icons/hicolor/${size}x${size}/apps/varnik.png")
done
for file in "${expected_files[@]}"; do
    check "installs /usr/$file" test -s "$usr/$file"
done

# Its dependencies: the Qt 6 runtime libraries, all of them to be had from Debian.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6; do
    check "depends on $library" grep -q "$library" <<<"$depends"
done
check "depends on python3" grep -q "python3 (>= " <<<"$depends"
check "its dependencies can be installed" apt-get install --simulate --no-install-recommends "./$deb" >/dev/null

# Both programs, from the unpacked root, report the project's version.
check "varnik-cli --version" test "$("$usr/bin/varnik-cli" --version)" = "varnik-cli $version"
check "varnik --version" test "$(QT_QPA_PLATFORM=offscreen "$usr/bin/varnik" --version 2>/dev/null)" = "varnik $version"
check "varnik --help" grep -q "FILE1" <<<"$(QT_QPA_PLATFORM=offscreen "$usr/bin/varnik" --help 2>/dev/null)"

# The installed varnik-cli on the sample pair and on every fixture case.
for cases in examples golden cli; do
    check "varnik-cli on the $cases cases" bash tests/cli/run_golden.sh "$usr/bin/varnik-cli" "tests/fixtures/$cases"
done

# The Python module, from the unpacked tree, for the system's python3: its version, and the
# sample pair's report as varnik-cli writes it.
site=$usr/lib/python3/dist-packages
check "python3 -c 'import varnik; print(varnik.__version__)'" \
    test "$(PYTHONPATH=$site /usr/bin/python3 -c 'import varnik; print(varnik.__version__)')" = "$version"
python_report() {
    local folder
    folder=$(mktemp -d)
    "$usr/bin/varnik-cli" examples/observer1.qvf examples/observer2.qvf --report-dir "$folder" >/dev/null
    PYTHONPATH=$site /usr/bin/python3 -c '
import json, sys, varnik
result = varnik.pair("examples/observer1.qvf", "examples/observer2.qvf")
sys.exit(result.report != json.load(open(sys.argv[1] + "/report.json")))' "$folder"
    local status=$?
    rm -rf "$folder"
    return $status
}
check "varnik.pair gives varnik-cli's report" python_report

# The desktop entry, the metainfo and the MIME type.
check "desktop-file-validate" desktop-file-validate "$usr/share/applications/varnik.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$usr/share/metainfo/org.example.varnik.metainfo.xml"
mime=$(mktemp -d)
cp -r "$usr/share/mime" "$mime/"
check "update-mime-database" env XDG_DATA_DIRS="$mime" update-mime-database "$mime/mime"
check "*.qvf is an event file" grep -q 'application/x-qvf:\*\.qvf' "$mime/mime/globs2"
rm -rf "$mime"

# The man pages: man renders them without a warning; varnik-cli's names every option of its --help.
for page in varnik varnik-cli; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    check "man $page renders cleanly" test -z "$warnings"
done
cli_page=$(zcat "$usr/share/man/man1/varnik-cli.1.gz" | sed 's/\\-/-/g')
for option in $("$usr/bin/varnik-cli" --help | grep -o -- '--[a-z-]*' | sort -u); do
    check "man varnik-cli names $option" grep -q -- "$option" <<<"$cli_page"
done

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
