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
# (the machine's apt setup is left as it is) into the cache folder
# build-windows/deps/ (or $VANTREL_WINDOWS_CACHE), once per version. zlib
# and libpng are compiled into vantrel.exe by the game's own build
# (cmake/zlib_libpng.cmake); SDL is built once per version into the cache
# as SDL.dll. Every source that is needed is fetched before anything is
# built. A build or fetch that is stopped half-way is never taken for a
# finished one, and a stopped run leaves no process and no temporary folder
# behind.
set -e
cd "$(dirname "$0")/.."
root=$PWD
. "$root/scripts/lib/cleanup-on-exit.sh"
cleanupOnExit build-windows
out=${1:-dist}
work=${VANTREL_WINDOWS_WORK:-$root/build-windows}
cache=${VANTREL_WINDOWS_CACHE:-$work/deps}
host=x86_64-w64-mingw32
# Raise when the way SDL is built changes: old builds are not reused then.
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
. "$root/scripts/lib/zlib-libpng-sources.sh"
step "Debian's zlib, libpng and SDL 1.2 sources"
zlibLibpngSources "$cache/sources" || fail "no zlib and libpng sources"
debianSource libsdl1.2 "$cache/sources" || fail "no SDL 1.2 source"
sdlVersion=$debianSourceVersion
sdlSource=$debianSourceTree
sdlPrefix=$cache/libsdl1.2-$(echo "$sdlVersion" | tr ':' '_')-r$recipe

# buildSdl PREFIX TEMPORARY_FOLDER
buildSdl() {
    src=$sdlSource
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
    mv "$1.part" "$1"
    touch "$1/built"
}

# The build runs as a step of its own: stopping this script stops it.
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
    -DCMAKE_FIND_ROOT_PATH="$sdlPrefix" -DCMAKE_BUILD_TYPE=Release \
    -DVANTREL_ZLIB_SOURCE="$zlibSource" -DVANTREL_LIBPNG_SOURCE="$libpngSource" \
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
# comes from the SDL built above. The lists hold file names only
# (no spaces there), never the folder, whose path may hold spaces.
pending=vantrel.exe
while [ -n "$pending" ]; do
    next=""
    for pe in $pending; do
        for dll in $(peImports "$dest/$pe"); do
            windowsOwnDll "$dll" && continue
            [ -n "$(find "$dest" -maxdepth 1 -iname "$dll")" ] && continue
            found=$(find "$sdlPrefix/bin" -maxdepth 1 -iname "$dll" 2>/dev/null | head -n 1)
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
crlf "$zlibSource/LICENSE" "$dest/licences/zlib.txt"
crlf "$zlibSource/debian/copyright" "$dest/licences/zlib-debian-copyright.txt"
crlf "$libpngSource/LICENSE" "$dest/licences/libpng.txt"
crlf "$libpngSource/debian/copyright" "$dest/licences/libpng-debian-copyright.txt"
crlf "$sdlSource/COPYING" "$dest/licences/SDL-1.2-LGPL-2.1.txt"
crlf "$sdlSource/debian/copyright" "$dest/licences/SDL-1.2-debian-copyright.txt"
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

zlib $zlibVersion and libpng $libpngVersion are built into vantrel.exe from
Debian's source packages zlib and libpng1.6 (see zlib.txt, libpng.txt).
EOF
crlf "$work/sdl-source.txt" "$dest/licences/SDL-1.2-source.txt"

rm -f "$work/$zipName"
(cd "$stage" && zip -q -r -X "$work/$zipName" vantrel)
mv "$work/$zipName" "$out/$zipName"
echo "wrote $out/$zipName ($(du -k "$out/$zipName" | cut -f1) kB, $(($(date +%s) - started)) s)"
