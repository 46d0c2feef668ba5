#!/bin/sh
# Installs the game into a fresh prefix, checks the desktop entry and the
# icon, and starts the installed launcher from another folder: the game
# must find its pictures (the menu comes up and answers the pointer) and
# end with status 0 on Escape.
# Usage: install.sh build_dir window_probe
build=$1
probe=$2
. "$(dirname "$0")/game_session.sh"

work=$(mktemp -d)
trap 'stopGame; rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    [ -f "$work/stderr" ] && sed -n 1,40p "$work/stderr"
    exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

for f in bin/vantrel lib/vantrel/vantrel; do
    [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done
for f in share/vantrel/data/board.png share/vantrel/data/vera24.fnt share/vantrel/data/vera24_0.png \
         share/icons/hicolor/64x64/apps/vantrel.png; do
    [ -s "$prefix/$f" ] || fail "$f is missing"
done
desktop="$prefix/share/applications/vantrel.desktop"
[ -s "$desktop" ] || fail "no desktop entry"
for line in '^\[Desktop Entry\]$' '^Type=Application$' '^Name=Vantrel$' '^Exec=vantrel' '^Icon=vantrel$'; do
    grep -q "$line" "$desktop" || fail "desktop entry lacks $line"
done
# A PNG's header chunk gives width and height as 32-bit numbers at byte 16.
size=$(od -An -tx1 -j16 -N8 "$prefix/share/icons/hicolor/64x64/apps/vantrel.png" | tr -d ' \n')
[ "$size" = 0000004000000040 ] || fail "the icon is not 64 x 64 ($size)"

# Somewhere without a data/ folder of its own.
mkdir "$work/elsewhere"
cd "$work/elsewhere" || fail "no folder"
startGame "$prefix/bin/vantrel" "$work/stderr" --window
findGameWindow 60 || fail "no game window"
"$probe" menu-responds "$gameWindow" 60 || fail "the menu did not come up"
# The menu's background is the board picture, darkened: grass is green
# there. Without the pictures it would be a plain grey.
for spot in "150 450" "30 600"; do
    set -- $("$probe" pixel "$gameWindow" $spot)
    [ "$2" -gt $(($1 + 15)) ] && [ "$2" -gt $(($3 + 15)) ] || fail "no board picture at ($spot): $*"
done
xdotool key Escape
waitGameEnd 30
[ "$gameStatus" = 0 ] || fail "the game ended with status $gameStatus"
echo "installed, started from $work/elsewhere and ended with status 0"
