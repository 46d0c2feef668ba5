#!/bin/sh
# Cross-builds zlib and libpng with emcc from Debian's source packages into
# PREFIX (include/ and lib/), for the web build of the game. emscripten's
# own ports of these libraries download from the internet at link time;
# Debian's sources come from the same archive as every other package here.
#
# The sources come through our private apt setup (debian-sources.sh),
# which changes nothing in the machine's apt configuration. The result is kept: a second run with the same
# Debian versions does nothing.
#
# Usage: sh scripts/lib/build-web-libs.sh PREFIX
set -e
prefix=${1:?usage: build-web-libs.sh PREFIX}
fail() { echo "build-web-libs: $*" >&2; exit 1; }
for tool in apt-get dpkg-source emcc emar; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (install it, or run scripts/build-web.sh, which does)"
done

mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
work=$prefix/src
. "$(dirname "$0")/debian-sources.sh"

# The versions the archive has now; without the network (or without a
# Debian mirror in the machine's apt sources), those of the last
# successful build.
if debianSourcesIn "$prefix/apt" && debianApt apt-get update >"$debianAptDir/update.log" 2>&1; then
    versions=$(for p in zlib libpng1.6; do
        debianApt apt-cache showsrc "$p" 2>/dev/null | awk -v p="$p" '$1 == "Version:" { print p, $2; exit }'
    done)
    [ "$(echo "$versions" | grep -c .)" -eq 2 ] || fail "the source packages zlib and libpng1.6 are not in the archive"
elif [ -f "$prefix/versions" ]; then
    versions=$(cat "$prefix/versions")
    echo "build-web-libs: the archive cannot be reached; keeping the libraries built from: $(echo $versions)" >&2
else
    fail "cannot reach Debian's archive for the zlib and libpng sources (see above, or $debianAptDir/update.log)"
fi
if [ -f "$prefix/versions" ] && [ "$(cat "$prefix/versions")" = "$versions" ] &&
   [ -f "$prefix/lib/libz.a" ] && [ -f "$prefix/lib/libpng.a" ]; then
    exit 0
fi

rm -rf "$work" "$prefix/include" "$prefix/lib" "$prefix/versions"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
(cd "$work" && debianApt apt-get source zlib libpng1.6 >"$work/source.log" 2>&1) ||
    fail "cannot fetch the source packages zlib and libpng1.6 (see $work/source.log)"
zsrc=$(ls -d "$work"/zlib-*/ 2>/dev/null | head -n 1)
psrc=$(ls -d "$work"/libpng1.6-*/ 2>/dev/null | head -n 1)
[ -n "$zsrc" ] && [ -f "$zsrc/inflate.c" ] || fail "the zlib source package did not unpack"
[ -n "$psrc" ] && [ -f "$psrc/png.c" ] || fail "the libpng1.6 source package did not unpack"

# One emcc call per library: each call costs a second or two of start-up.
cflags="-Os -DNDEBUG"
# zlib: the stream functions only (the game never reads .gz files).
mkdir -p "$work/z" "$work/png"
# The file names are gathered as arguments, whole: the folder may hold spaces.
(cd "$work/z" && set -- && for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees \
    uncompr zutil; do set -- "$@" "$zsrc$f.c"; done && emcc $cflags -c "$@" && emar rcs "$prefix/lib/libz.a" *.o)
cp "$zsrc/zlib.h" "$zsrc/zconf.h" "$prefix/include/"

# libpng with its stock configuration: no NEON, no SSE, nothing to detect.
cp "$psrc/scripts/pnglibconf.h.prebuilt" "$psrc/pnglibconf.h"
(cd "$work/png" && set -- && for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil \
    pngset pngtrans pngwio pngwrite pngwtran pngwutil; do set -- "$@" "$psrc$f.c"; done &&
    emcc $cflags -I"$prefix/include" -c "$@" && emar rcs "$prefix/lib/libpng.a" *.o)
cp "$psrc/png.h" "$psrc/pngconf.h" "$psrc/pnglibconf.h" "$prefix/include/"

echo "$versions" >"$prefix/versions"
rm -rf "$work/z" "$work/png"
echo "build-web-libs: built $(echo $versions) into $prefix"
