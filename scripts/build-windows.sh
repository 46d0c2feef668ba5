#!/bin/sh
# Cross-builds the game for 64-bit Windows with Debian's mingw-w64 and
# writes the one zip a player unpacks and runs:
#
#   sh scripts/build-windows.sh [OUTPUT_FOLDER]    # default dist/
#
# writes OUTPUT_FOLDER/vantrel-<version>-win64.zip holding one folder
# vantrel/: vantrel.exe, the DLLs it needs beyond Windows' own, data/,
# README.txt and the licences.
#
# zlib, libpng and SDL 1.2 are built from the source packages of Debian's
# main suite, fetched with apt-get source through a sources list of our own
# (the machine's apt setup is left as it is). Each is built once per
# version into the cache folder build-windows/deps/ (or
# $VANTREL_WINDOWS_CACHE); later runs reuse it. Every source that is
# needed is fetched before anything is built. A library's build that is
# stopped half-way is never taken for a finished one, and a stopped run
# leaves no process and no temporary folder behind.
set -e
cd "$(dirname "$0")/.."
root=$PWD
. "$root/scripts/lib/cleanup-on-exit.sh"
cleanupOnExit build-windows
out=${1:-dist}
work=${VANTREL_WINDOWS_WORK:-$root/build-windows}
cache=${VANTREL_WINDOWS_CACHE:-$work/deps}
host=x86_64-w64-mingw32
# Raise when the way the libraries are built changes: old builds are not
# reused then.
recipe=1
jobs=$(nproc)

fail() {
    echo "build-windows: $*" >&2
    exit 1
}
started=$(date +%s)
step() { echo "== $* (at $(($(date +%s) - started)) s)"; }

scripts/lib/install-deps.sh scripts/packages/windows.txt
. "$root/scripts/lib/windows-dlls.sh"

. scripts/lib/version.sh
version=$(vantrelVersion) || fail "no version"
mkdir -p "$work" "$cache" "$out"
for folder in "$work" "$cache" "$out"; do
    [ -w "$folder" ] || fail "cannot write into $folder (made by another user, root perhaps, in an earlier run?)"
done
work=$(cd "$work" && pwd)
cache=$(cd "$cache" && pwd)
zipName=vantrel-$version-win64.zip

# --- Sources: our private apt setup, which knows only the main suite's sources.
. "$root/scripts/lib/debian-sources.sh"
debianSourcesIn "$work/apt" || exit 1

step "Debian $debianSuite main: source index"
debianApt apt-get update >"$work/apt-update.log" 2>&1 ||
    fail "cannot read the source index of Debian's $debianSuite main suite from $debianMirror (see $work/apt-update.log)"

# Sets sourceVersion and cacheKey for source package $1.
resolve() {
    sourceVersion=$(debianApt apt-cache showsrc --only-source "$1" 2>/dev/null |
        sed -n 's/^Version: //p' | sort -V | tail -n 1)
    [ -n "$sourceVersion" ] || fail "source package $1 is not in Debian's $debianSuite main suite"
    cacheKey=$1-$(echo "$sourceVersion" | tr ':' '_')-r$recipe
}

resolve zlib
zlibVersion=$sourceVersion
zlibPrefix=$cache/$cacheKey
resolve libpng1.6
pngVersion=$sourceVersion
# libpng is compiled against zlib's headers: a new zlib builds it again.
pngPrefix=$cache/$cacheKey-with-zlib-$(echo "$zlibVersion" | tr ':' '_')
resolve libsdl1.2
sdlVersion=$sourceVersion
sdlPrefix=$cache/$cacheKey

# Fetches and unpacks (with Debian's patches) every package whose build is
# not in the cache yet, before any of them is built.
srcDir=$work/src
# fetch PACKAGE VERSION PREFIX
fetch() {
    [ -f "$3/built" ] && return 0
    step "fetching $1 $2"
    rm -rf "$srcDir/$1"
    mkdir -p "$srcDir/$1"
    (cd "$srcDir/$1" && debianApt apt-get source "$1=$2") >"$work/fetch-$1.log" 2>&1 ||
        fail "cannot fetch Debian's source package $1 $2 (see $work/fetch-$1.log)"
}
runStep fetch zlib "$zlibVersion" "$zlibPrefix"
runStep fetch libpng1.6 "$pngVersion" "$pngPrefix"
runStep fetch libsdl1.2 "$sdlVersion" "$sdlPrefix"

# sourceTree PACKAGE: the unpacked source folder of PACKAGE.
sourceTree() {
    for d in "$srcDir/$1"/*/; do
        [ -f "$d/debian/changelog" ] && echo "${d%/}" && return 0
    done
    fail "no unpacked source of $1 in $srcDir/$1"
}

# keepLicences PACKAGE PREFIX FILE...: the upstream licence files and
# Debian's copyright file go into PREFIX/licences, for the zip.
keepLicences() {
    src=$(sourceTree "$1")
    pkg=$1
    prefix=$2
    shift 2
    mkdir -p "$prefix/licences"
    for f in "$@"; do
        cp "$src/$f" "$prefix/licences/$pkg-$(basename "$f")"
    done
    cp "$src/debian/copyright" "$prefix/licences/$pkg-debian-copyright"
}

# Each library is built into PREFIX.part and renamed PREFIX when done, so
# that a build that stops half-way is never taken for a finished one.
buildZlib() {
    src=$(sourceTree zlib)
    b=$work/build-zlib
    rm -rf "$b" "$1.part"
    mkdir -p "$b" "$1.part/include" "$1.part/lib"
    # A static libz.a from zlib's library sources: all the game needs.
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
        inftrees trees uncompr zutil; do
        $host-gcc-win32 -O2 -Wall -I"$src" -c "$src/$f.c" -o "$b/$f.o"
    done
    $host-ar rcs "$1.part/lib/libz.a" "$b"/*.o
    cp "$src/zlib.h" "$src/zconf.h" "$1.part/include/"
    keepLicences zlib "$1.part" LICENSE
    mv "$1.part" "$1"
    touch "$1/built"
}

buildLibpng() {
    src=$(sourceTree libpng1.6)
    b=$work/build-libpng
    rm -rf "$b" "$1.part"
    cmake -S "$src" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_FIND_ROOT_PATH="$zlibPrefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$1.part" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF -DSKIP_INSTALL_PROGRAMS=ON >"$b.log" 2>&1 ||
        fail "libpng: configuring failed (see $b.log)"
    cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 ||
        fail "libpng: the build failed (see $b.log)"
    keepLicences libpng1.6 "$1.part" LICENSE
    mv "$1.part" "$1"
    touch "$1/built"
}

# buildSdl PREFIX TEMPORARY_FOLDER
buildSdl() {
    src=$(sourceTree libsdl1.2)
    # SDL's configure stops on a path with a space (the checkout's may
    # hold one): SDL is built and installed in a temporary folder, and the
    # result copied into the cache. CMake finds its headers and libraries
    # by their place in the prefix, wherever that is.
    case $2 in
        *[[:space:]]*) fail "SDL 1.2 cannot be built under $2: the temporary folder's path holds a space (set TMPDIR to a folder without one)" ;;
    esac
    b=$2/build
    log=$work/build-sdl.log
    rm -rf "$1.part"
    cp -R "$src" "$2/src"
    mkdir -p "$b"
    # Video only, as the game uses it: the window, OpenGL, events and the
    # timer. No audio, joystick or CD code, no DirectX (the windib driver
    # does OpenGL), and standard error stays standard error instead of
    # a stderr.txt beside the program.
    (cd "$b" && "$2/src/configure" --host=$host --prefix="$2/prefix" \
        CC=$host-gcc-win32 CFLAGS="-O2" \
        --enable-shared --disable-static --disable-audio --disable-joystick --disable-cdrom \
        --disable-directx --disable-stdio-redirect) >"$log" 2>&1 ||
        fail "SDL 1.2: configure failed (see $log)"
    make -C "$b" -j "$jobs" >>"$log" 2>&1 && make -C "$b" install >>"$log" 2>&1 ||
        fail "SDL 1.2: the build failed (see $log)"
    cp -R "$2/prefix" "$1.part"
    keepLicences libsdl1.2 "$1.part" COPYING README-SDL.txt
    echo "$sdlVersion" >"$1.part/licences/libsdl1.2-debian-version"
    mv "$1.part" "$1"
    touch "$1/built"
}

# Each build runs as a step of its own: stopping this script stops it.
if [ ! -f "$zlibPrefix/built" ]; then
    step "building zlib $zlibVersion"
    runStep buildZlib "$zlibPrefix"
fi
if [ ! -f "$pngPrefix/built" ]; then
    step "building libpng $pngVersion"
    runStep buildLibpng "$pngPrefix"
fi
if [ ! -f "$sdlPrefix/built" ]; then
    step "building SDL $sdlVersion"
    sdlTemp=$(tempFolder) || fail "cannot make a temporary folder for SDL's build"
    removeOnExit "$sdlTemp"
    runStep buildSdl "$sdlPrefix" "$sdlTemp"
    rm -rf "$sdlTemp"
fi

# --- The game.
step "building Vantrel $version for Windows"
game=$work/game
cmake -S "$root" -B "$game" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_FIND_ROOT_PATH="$zlibPrefix;$pngPrefix;$sdlPrefix" -DCMAKE_BUILD_TYPE=Release \
    -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF >"$work/game-configure.log" 2>&1 ||
    fail "configuring the game failed (see $work/game-configure.log)"
runStep cmake --build "$game" -j "$jobs" --target vantrel

# --- The folder the zip holds.
step "packing $zipName"
stage=$work/stage
rm -rf "$stage"
mkdir -p "$stage/vantrel/licences"
dest=$stage/vantrel
cp "$game/vantrel.exe" "$dest/"
cp -R "$root/data" "$dest/data"

# Every DLL that the game or a DLL beside it imports, beyond Windows' own,
# comes from the libraries built above. The lists hold file names only
# (no spaces there), never the folder, whose path may hold spaces.
pending=vantrel.exe
while [ -n "$pending" ]; do
    next=""
    for pe in $pending; do
        for dll in $(peImports "$dest/$pe"); do
            windowsOwnDll "$dll" && continue
            [ -n "$(find "$dest" -maxdepth 1 -iname "$dll")" ] && continue
            found=$(find "$zlibPrefix/bin" "$pngPrefix/bin" "$sdlPrefix/bin" -maxdepth 1 -iname "$dll" 2>/dev/null | head -n 1)
            [ -n "$found" ] || fail "$pe imports $dll, which is neither Windows' own nor built here"
            cp "$found" "$dest/"
            next="$next $(basename "$found")"
        done
    done
    pending=$next
done
for pe in "$dest"/*.exe "$dest"/*.dll; do
    $host-strip --strip-unneeded "$pe"
done

# Texts for Windows: CRLF line ends, so that every editor shows the lines.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf "$root/packaging/windows/README.txt" "$dest/README.txt"
crlf "$root/LICENSE" "$dest/licences/vantrel.txt"
crlf "$root/data/vera-licence.txt" "$dest/licences/font-bitstream-vera.txt"
crlf "$zlibPrefix/licences/zlib-LICENSE" "$dest/licences/zlib.txt"
crlf "$zlibPrefix/licences/zlib-debian-copyright" "$dest/licences/zlib-debian-copyright.txt"
crlf "$pngPrefix/licences/libpng1.6-LICENSE" "$dest/licences/libpng.txt"
crlf "$pngPrefix/licences/libpng1.6-debian-copyright" "$dest/licences/libpng-debian-copyright.txt"
crlf "$sdlPrefix/licences/libsdl1.2-COPYING" "$dest/licences/SDL-1.2-LGPL-2.1.txt"
crlf "$sdlPrefix/licences/libsdl1.2-debian-copyright" "$dest/licences/SDL-1.2-debian-copyright.txt"
cat >"$work/sdl-source.txt" <<EOF
SDL 1.2 (SDL.dll) is free software under the GNU Lesser General Public
License, version 2.1: see SDL-1.2-LGPL-2.1.txt. You may replace SDL.dll
with your own build of it.

The SDL.dll in this folder was built, unchanged apart from Debian's
patches, from Debian's source package libsdl1.2, version $sdlVersion,
of Debian's "$debianSuite" suite. Its complete source is in the folder
pool/main/libs/libsdl1.2/ of every Debian archive mirror, and on any
Debian machine with that suite's sources listed
  apt-get source libsdl1.2=$sdlVersion
fetches it.
It was configured with:
  --host=$host --enable-shared --disable-static --disable-audio
  --disable-joystick --disable-cdrom --disable-directx --disable-stdio-redirect

zlib $zlibVersion and libpng $pngVersion are built into vantrel.exe from
Debian's source packages zlib and libpng1.6 (see zlib.txt, libpng.txt).
EOF
crlf "$work/sdl-source.txt" "$dest/licences/SDL-1.2-source.txt"

rm -f "$work/$zipName"
(cd "$stage" && zip -q -r -X "$work/$zipName" vantrel)
mv "$work/$zipName" "$out/$zipName"
echo "wrote $out/$zipName ($(du -k "$out/$zipName" | cut -f1) kB, $(($(date +%s) - started)) s)"
