#!/usr/bin/env bash
# Installs what Varnik needs from Debian's packages (only when something is missing),
# then configures and builds the release tree in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# The second line builds and checks the Debian package: the icon's PNGs, dpkg-shlibdeps,
# the desktop entry, AppStream and MIME checks, the man pages. The third: the agreement
# report's JSON library, and the HTML checker and browser its page test uses. The fourth: clang
# with libFuzzer's runtime for the fuzz targets, and clang-format 14 for the format check; the
# archive and compression libraries of the import. The fifth: the Python module (pybind11 over
# the system's python3), its DataFrames and its tests, and what `pip install
# --no-build-isolation .` builds with. The sixth: the validator the tests check every written
# report.json with against docs/report.schema.json.
packages=(cmake g++ make qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev unrtf xvfb xauth locales
          librsvg2-bin dpkg-dev desktop-file-utils appstream shared-mime-info man-db gzip
          nlohmann-json3-dev libxml2-utils chromium libcli11-dev libpugixml-dev nodejs libparasail-dev
          clang libclang-rt-14-dev clang-format-14 libzip-dev zlib1g-dev pkg-config
          python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pandas python3-pytest
          python3-setuptools python3-venv
          python3 python3-jsonschema)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests can show the kappa text does not follow the
# C library's numeric locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "setup: de_DE.UTF-8 locale not generated" >&2
fi

build_dir=${VARNIK_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" -j "$(nproc)"
