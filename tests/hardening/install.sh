#!/bin/sh
# Installs the game into a fresh prefix, checks the desktop entry and the
# icon, and starts the installed launcher from another folder: the game
# must find its pictures (the menu comes up and answers the pointer) and
# end with status 0 on Escape. Runs on the private display of
# scripts/with-display.sh only; the game and the temporary folder go on
# any exit, a kill included.
# Usage: install.sh build_dir window_probe
build=$1
probe=$2
lib="$(dirname "$0")/../../scripts/lib"
. "$lib/private-display.sh"
requirePrivateDisplay install.sh
. "$lib/game-window.sh"
. "$lib/cleanup-on-exit.sh"

cleanupOnExit install.sh
work=$(tempFolder) || exit 1
removeOnExit "$work"
atExit stopGame
fail() {
    echo "FAILED: $*"
    [ -f "$work/elsewhere/stderr" ] && sed -n 1,40p "$work/elsewhere/stderr"
    exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

for f in bin/vantrel lib/vantrel/vantrel; do
    [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done
for f in share/vantrel/data/board.png share/vantrel/data/vera24.fnt share/vantrel/data/vera24_0.png \
         share/man/man6/vantrel.6 share/metainfo/example.vantrel.Vantrel.metainfo.xml; do
    [ -s "$prefix/$f" ] || fail "$f is missing"
done
desktop="$prefix/share/applications/vantrel.desktop"
[ -s "$desktop" ] || fail "no desktop entry"
for line in '^\[Desktop Entry\]$' '^Type=Application$' '^Name=Vantrel$' '^Exec=vantrel' '^Icon=vantrel$'; do
    grep -q "$line" "$desktop" || fail "desktop entry lacks $line"
done
# A PNG's header chunk gives width and height as 32-bit numbers at byte 16.
for size in 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/vantrel.png"
    [ -s "$icon" ] || fail "no $size x $size icon"
    [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" = "0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ] ||
        fail "the $size x $size icon has another size"
done

# Somewhere without a data/ folder of its own.
mkdir "$work/elsewhere"
playInstalledGame "$prefix/bin/vantrel" "$probe" "$work/elsewhere" || fail "the installed game"
echo "installed, started from $work/elsewhere and ended with status 0"
