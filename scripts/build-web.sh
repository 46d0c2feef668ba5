#!/bin/sh
# Builds the game for web browsers with Debian's emscripten and writes
#   dist/web/                      index.html, vantrel.js, vantrel.wasm, vantrel.data,
#                                  and for offline play and installing the page
#                                  offline.js, sw.js, manifest.webmanifest, icons/;
#                                  beside them their .gz (gzip -9 -n) for servers
#                                  that send those to browsers that accept gzip
#   dist/vantrel-<version>-web.zip the same files (but the .gz) in one folder
# Installs what is missing first. zlib and libpng are compiled into the
# game from Debian's source packages, fetched once per version into
# build-web/sources (cmake/zlib_libpng.cmake); the closure compiler, which
# shortens the page's JavaScript, is installed with npm into
# build-web/closure (scripts/closure-compiler/). The build folder is
# build-web/game (the game and the simulator, vantrel-sim.js, which runs
# under node).
# A step that fails stops the script with a non-zero status; dist/ then
# holds what it held before, never half-written files.
# Usage: sh scripts/build-web.sh
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
fail() { echo "build-web: $*" >&2; exit 1; }

scripts/lib/install-deps.sh scripts/packages/web.txt
for tool in emcc em++ emcmake node npm cmake make python3 gzip; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (Debian 12: apt-get install --no-install-recommends emscripten)"
done
for file in data/board.png data/vera24.fnt packaging/web/index.html packaging/web/sw.js \
            packaging/web/icons/vantrel-192.png packaging/web/icons/vantrel-512.png; do
    [ -f "$file" ] || fail "$file is missing"
done
. scripts/lib/version.sh
version=$(vantrelVersion) || fail "no version"

# emcc's JavaScript tools need the node modules that Debian installs under
# /usr/share/nodejs, which node does not search by itself.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_PATH

mkdir -p build-web
# The closure compiler for the page's JavaScript (cmake/web.cmake), the
# version of scripts/closure-compiler/package-lock.json, from the npm
# registry into build-web/closure once (again when the lock changes).
closure=$root/build-web/closure
if ! cmp -s scripts/closure-compiler/package-lock.json "$closure/package-lock.json" ||
   [ ! -x "$closure/node_modules/.bin/google-closure-compiler" ]; then
    rm -rf "$closure"
    mkdir -p "$closure"
    cp scripts/closure-compiler/package.json scripts/closure-compiler/package-lock.json "$closure/"
    (cd "$closure" && npm ci --no-audit --no-fund --loglevel=error) ||
        { rm -rf "$closure"; fail "npm ci of the closure compiler failed"; }
fi
. scripts/lib/debian-sources.sh
. scripts/lib/zlib-libpng-sources.sh
zlibLibpngSources "$root/build-web/sources" || fail "no zlib and libpng sources"

# MinSizeRel: the download is what a player waits for (-Oz at the link,
# cmake/web.cmake).
emcmake cmake -S . -B build-web/game -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF \
    -DVANTREL_CLOSURE_COMPILER="$closure/node_modules/.bin/google-closure-compiler" \
    -DVANTREL_ZLIB_SOURCE="$zlibSource" -DVANTREL_LIBPNG_SOURCE="$libpngSource" >build-web/configure.log 2>&1 ||
    { cat build-web/configure.log >&2; fail "configuring the web build failed"; }
cmake --build build-web/game -j "$(nproc)" --target vantrel vantrel-sim

# Everything is put together beside dist/ and moved into place at the end.
mkdir -p dist
stage=$(mktemp -d "$root/dist/.web-XXXXXX")
trap 'rm -rf "$stage"' EXIT
# A stop by a signal leaves through the EXIT trap too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
page=$stage/vantrel-$version-web
mkdir -p "$page"
cp packaging/web/index.html packaging/web/offline.js packaging/web/sw.js packaging/web/manifest.webmanifest \
    build-web/game/vantrel.js build-web/game/vantrel.wasm build-web/game/vantrel.data "$page/"
mkdir "$page/icons"
cp packaging/web/icons/vantrel-192.png packaging/web/icons/vantrel-512.png "$page/icons/"
# The service worker's list of files and the build's cache name.
python3 scripts/lib/stamp-service-worker.py "$page" || fail "stamping sw.js failed"
(cd "$stage" && python3 -m zipfile -c "vantrel-$version-web.zip" "vantrel-$version-web/") ||
    fail "writing the zip failed"
# Beside the page, its code and data, each one's gzip -9 for servers that
# send it to browsers that accept it (vantrel-server, nginx's gzip_static):
# no name or time inside (-n), so every build of the same files writes the
# same bytes, and the original's time, so both tell one Last-Modified.
# Kept only where it is smaller; not in the zip, which any static host can
# serve as it is.
for file in index.html offline.js sw.js vantrel.js vantrel.wasm vantrel.data manifest.webmanifest; do
    gzip -9 -n -c "$page/$file" >"$page/$file.gz" || fail "gzip of $file failed"
    if [ "$(wc -c <"$page/$file.gz")" -lt "$(wc -c <"$page/$file")" ]; then
        touch -r "$page/$file" "$page/$file.gz"
    else
        rm "$page/$file.gz"
    fi
done

rm -rf dist/web "dist/vantrel-$version-web.zip"
mv "$page" dist/web
mv "$stage/vantrel-$version-web.zip" dist/
echo "build-web: wrote dist/web/ and dist/vantrel-$version-web.zip"
