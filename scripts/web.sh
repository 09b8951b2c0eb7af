#!/usr/bin/env bash
# Builds the page that runs Varnik in the browser (web/page/index.html) with Debian's
# emscripten, installing what it needs first: Debian's packages, pugixml's source from
# Debian's source package (pugixml ships no source in its -dev package), and the page's npm
# packages from web/package-lock.json. Everything built stays in build-web/ (or
# $VARNIK_WEB_BUILD_DIR), so a second run builds only what changed. With --test it then runs the page's tests in Debian's chromium,
# and the fill's tests built for WebAssembly (with Debian's GoogleTest source) under node.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${VARNIK_WEB_BUILD_DIR:-$root/build-web}
deps=$build/deps
run_tests=no
[ "${1:-}" = "--test" ] && run_tests=yes

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

packages=(emscripten node-acorn nlohmann-json3-dev libcli11-dev googletest dpkg-dev chromium nodejs cmake make)
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    "${as_root[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A deb-src entry for the configured suite, from the first Debian mirror the system uses.
source_entry() {
    local uri suite
    uri=$(grep -h -m1 -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' || true)
    [ -n "$uri" ] || uri=$(grep -h -m1 -E '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' || true)
    [ -n "$uri" ] || uri=http://deb.debian.org/debian
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" "$suite"
}

# Debian's source packages reachable: the entry added where the system has none.
sources_reachable() {
    if ! apt-get source --print-uris pugixml >/dev/null 2>&1; then
        source_entry | "${as_root[@]}" tee /etc/apt/sources.list.d/varnik-deb-src.sources >/dev/null
        "${as_root[@]}" apt-get update
    fi
}

mkdir -p "$deps/include"
if [ ! -f "$deps/pugixml/src/pugixml.cpp" ]; then
    sources_reachable
    rm -rf "$deps/source" && mkdir -p "$deps/source"
    (cd "$deps/source" && apt-get source pugixml)
    rm -rf "$deps/pugixml"
    mv "$(find "$deps/source" -mindepth 1 -maxdepth 1 -type d -name 'pugixml-*' | head -1)" "$deps/pugixml"
fi
# zlib and libzip for the archives a source may come in (.boris.gz, .xlsx, .ods, .opf): Debian's
# source packages built with emscripten into $deps/archives, which the build finds there.
archives=$deps/archives
# Emscripten's JavaScript tools need Debian's node modules (acorn), wherever node came from.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ ! -f "$archives/lib/libzip.a" ]; then
    sources_reachable
    rm -rf "$deps/archive-source" && mkdir -p "$deps/archive-source"
    (cd "$deps/archive-source" && apt-get source zlib libzip)
    zlib_source=$(find "$deps/archive-source" -mindepth 1 -maxdepth 1 -type d -name 'zlib-*' | head -1)
    libzip_source=$(find "$deps/archive-source" -mindepth 1 -maxdepth 1 -type d -name 'libzip-*' | head -1)
    (cd "$zlib_source" && emconfigure ./configure --static --prefix="$archives" >/dev/null &&
        emmake make -j "${VARNIK_WEB_JOBS:-6}" libz.a >/dev/null && emmake make install >/dev/null)
    # The sizes of libzip's types told rather than probed: its probe runs what it compiled, which
    # a cross build cannot.
    sizes=(-DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4)
    for type_size in INT8_T:1 UINT8_T:1 INT16_T:2 UINT16_T:2 INT32_T:4 UINT32_T:4 INT64_T:8 UINT64_T:8 \
        SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
        sizes+=("-DHAVE_${type_size%%:*}_LIBZIP=TRUE" "-D${type_size%%:*}_LIBZIP=${type_size##*:}")
    done
    emcmake cmake -S "$libzip_source" -B "$deps/libzip-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$archives" -DBUILD_SHARED_LIBS=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
        -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DZLIB_INCLUDE_DIR="$archives/include" \
        -DZLIB_LIBRARY="$archives/lib/libz.a" "${sizes[@]}" >/dev/null
    cmake --build "$deps/libzip-build" -j "${VARNIK_WEB_JOBS:-6}" >/dev/null
    cmake --install "$deps/libzip-build" >/dev/null
fi

# Only these headers of the system's include folder: the rest are the C library's, not
# emscripten's.
cp -a /usr/include/nlohmann /usr/include/CLI "$deps/include/"

(cd web && npm ci --no-audit --no-fund --loglevel=error)

# Emscripten's libraries come built with Debian's package (its cache is frozen). The C library
# is the one without threads: its pthread functions are there and fail when called, which the
# pair, timed and check commands never do. Exceptions on: the commands catch what they throw.
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-fexceptions -DVARNIK_BUILD_UI=OFF \
    -DVARNIK_BUILD_TESTS=OFF -DVARNIK_BUILD_BENCH=OFF -DVARNIK_WEB_DEPS="$deps" \
    -Dnlohmann_json_DIR="$root/web/cmake" -Dpugixml_DIR="$root/web/cmake" \
    -DCLI11_DIR="$root/web/cmake" -DCMAKE_HAVE_LIBC_PTHREAD=ON -DZLIB_INCLUDE_DIR="$archives/include" \
    -DZLIB_LIBRARY="$archives/lib/libz.a" -Dlibzip_DIR="$archives/lib/cmake/libzip" \
    -DVARNIK_WEB_GTEST_SOURCE=/usr/src/googletest/googletest >/dev/null
cmake --build "$build" --target varnik_web varnik_web_fill_test -j "${VARNIK_WEB_JOBS:-6}"

# The page's folder: its own files beside the engine and the zip library, each a classic
# script (a page opened from the file system may load scripts, not fetch modules).
node web/tools/assemble.mjs "$build/web/varnik-engine.js" web/node_modules/fflate/umd/index.js web/page

if [ "$run_tests" = yes ]; then
    VARNIK_WEB_BUILD_DIR=$build VARNIK_CLI=${VARNIK_CLI:-$root/${VARNIK_BUILD_DIR:-build}/cli/varnik-cli} \
        node --test web/tests/
fi
