#!/bin/sh
# Plays an unpacked Windows build under wine, on the X display given, the
# way a player would, and checks what it draws:
#   - vantrel.exe --window opens a 960 x 768 window with the game's caption
#     and draws the menu from the pictures (the logo over a darkened band);
#   - Enter starts a match: the card column with three faces, and the three
#     cars in their colours on the grid;
#   - Escape goes back to the menu, Escape again ends it with status 0;
#   - with a damaged picture (libpng's error path, a longjmp through
#     mingw's runtime) the menu still comes up, and so it does without
#     data/ at all; Escape ends both with status 0.
#
#   WINEPREFIX=/new/folder sh scripts/windows-wine-play.sh GAME_FOLDER
#
# Makes the wine prefix (wine's first start in it is slow) and stops its
# wine server at the end. Needs DISPLAY.
game=$(cd "$1" && pwd) || exit 1
[ -n "$WINEPREFIX" ] || { echo "windows-wine-play: set WINEPREFIX to a new folder" >&2; exit 2; }
[ -n "$DISPLAY" ] || { echo "windows-wine-play: needs DISPLAY" >&2; exit 2; }
export WINEPREFIX
export WINEARCH=win64
export WINEDEBUG=-all
# No .NET or web engine: wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LIBGL_ALWAYS_SOFTWARE=1

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "windows-wine-play: FAILED: $*" >&2
    if [ -f "$work/shot.xwd" ]; then
        convert "xwd:$work/shot.xwd" /tmp/vantrel-wine-failure.png 2>/dev/null &&
            echo "last screenshot: /tmp/vantrel-wine-failure.png" >&2
    fi
    exit 1
}

# ImageMagick's own convert, whatever else PATH may put first.
convert() { if [ -x /usr/bin/convert ]; then /usr/bin/convert "$@"; else command convert "$@"; fi; }
shot() { xwd -id "$win" -silent >"$work/shot.xwd" 2>/dev/null; }
# The mean red, green and blue (0..255) of region WxH+X+Y, and its brightness (0..1).
rgb() { convert "xwd:$work/shot.xwd" -crop "$1" +repage -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:; }
brightness() { convert "xwd:$work/shot.xwd" -crop "$1" +repage -colorspace Gray -format '%[fx:mean]' info:; }
pixel() { convert "xwd:$work/shot.xwd" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }

# waitFor TENTHS COMMAND...: screenshots until COMMAND succeeds.
waitFor() {
    tries=$1
    shift
    while [ "$tries" -gt 0 ]; do
        shot
        "$@" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# startGame FOLDER: starts vantrel.exe --window in FOLDER and sets win to
# its window once the caption is set (after the pictures are loaded).
startGame() {
    (cd "$1" && exec wine vantrel.exe --window) >"$work/game.log" 2>&1 &
    pid=$!
    win=""
    tries=600
    while [ -z "$win" ] && [ $tries -gt 0 ]; do
        win=$(xdotool search --name '^Vantrel 1\.0' 2>/dev/null | head -n 1)
        if [ -z "$win" ]; then
            kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared: $(cat "$work/game.log")"
            sleep 0.1
        fi
        tries=$((tries - 1))
    done
    [ -n "$win" ] || fail "no game window within 60 s"
    # Keys go to the window under the pointer; the drawn pointer is then
    # out of the way in the lower right corner.
    xdotool mousemove --window "$win" 900 700
}

# endsWithStatus0: the game ends by itself within 15 s with status 0.
endsWithStatus0() {
    tries=150
    while kill -0 "$pid" 2>/dev/null && [ $tries -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    kill -0 "$pid" 2>/dev/null && fail "$1: the game did not end"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$1: the game ended with status $status"
}

echo "== wine: a new prefix (slow the first time)"
wine wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot: $(cat "$work/wineboot.log")"
wineserver -w

# --- The menu, drawn from the pictures. ---
startGame "$game"
name=$(xdotool getwindowname "$win")
[ "$name" = "Vantrel 1.0 - https://vantrel.example" ] || fail "the caption is '$name'"
xdotool getwindowgeometry "$win" | grep -q 'Geometry: 960x768' || fail "the window is not 960 x 768"
# The logo's orange letters at the top.
logoDrawn() {
    set -- $(rgb 300x80+300+60)
    [ "$1" -gt $(($3 + 40)) ]
}
# The logo over the top band, which darkens the board's grass.
menuDrawn() {
    logo=$(brightness 300x80+300+60)
    band=$(brightness 90x190+0+0)
    logoDrawn && awk "BEGIN { exit !($logo > $band + 0.1) }"
}
waitFor 100 menuDrawn || fail "no menu with its logo (logo $logo, band $band)"
echo "menu drawn"

# --- Enter: a single-player match. ---
xdotool key Return
# Once the column has slid in, the strip right of the cards shows the
# clear colour and three faces stand at the top of the column.
columnIn() { [ "$(convert "xwd:$work/shot.xwd" -format '%[fx:int(255*p{945,60}.b)]' info:)" -lt 80 ]; }
waitFor 100 columnIn || fail "the card column did not slide in"
sleep 0.5
shot
clear=$(pixel 945 60)
for y in 60 165 270; do
    [ "$(pixel 864 "$y")" != "$clear" ] || fail "no card at column y $y"
done
# The three cars on the grid: orange, green and violet.
set -- $(rgb 12x18+537+189)
[ "$1" -gt $(($2 + 20)) ] && [ "$2" -gt $(($3 + 10)) ] || fail "no orange car on the grid ($*)"
set -- $(rgb 12x18+553+190)
[ "$2" -gt $(($1 + 30)) ] && [ "$2" -gt $(($3 + 20)) ] || fail "no green car on the grid ($*)"
set -- $(rgb 21x21+571+192)
[ "$3" -gt $(($1 + 30)) ] && [ "$1" -gt "$2" ] || fail "no violet car on the grid ($*)"
echo "match drawn"

# --- Escape: the menu again; Escape: the end, with status 0. ---
xdotool key Escape
waitFor 100 menuDrawn || fail "Escape did not return to the menu"
xdotool key Escape
endsWithStatus0 "Escape on the menu"
echo "menu again, then status 0"

# --- A damaged board picture: a byte in the middle of its pixel data
# inverted, so that libpng stops on the chunk's checksum. The rest is drawn
# as usual. ---
mkdir "$work/damaged"
cp "$game"/*.exe "$game"/*.dll "$work/damaged/"
cp -R "$game/data" "$work/damaged/data"
size=$(wc -c <"$work/damaged/data/board.png")
byte=$(od -An -tu1 -j $((size / 2)) -N 1 "$work/damaged/data/board.png")
printf "\\$(printf '%o' $((255 - byte)))" | dd of="$work/damaged/data/board.png" bs=1 seek=$((size / 2)) conv=notrunc 2>/dev/null
startGame "$work/damaged"
waitFor 100 logoDrawn || fail "with a damaged board picture: no menu with its logo"
grep -q 'board.png' "$work/game.log" || fail "with a damaged board picture: nothing said about it ($(cat "$work/game.log"))"
xdotool key Escape
endsWithStatus0 "with a damaged board picture"
echo "a damaged picture: menu, then status 0"

# --- Without data/: the game still comes up and ends as usual. ---
mkdir "$work/nodata"
cp "$game"/*.exe "$game"/*.dll "$work/nodata/"
startGame "$work/nodata"
sleep 1
xdotool key Escape
endsWithStatus0 "without data/"
echo "without data/: up, then status 0"
