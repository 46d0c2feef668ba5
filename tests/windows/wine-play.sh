#!/bin/sh
# Plays an unpacked Windows build under wine, on the X display given, the
# way a player would, and checks what it draws:
#   - vantrel.exe --window opens a 960 x 768 window with the game's caption
#     and draws the menu from the pictures (the logo over a darkened band);
#   - Enter starts a match: the card column with three faces, and the three
#     cars in their colours on the grid; the keys 1, Tab and Enter move the
#     orange car; M turns the sound off and on, and the settings file in
#     %APPDATA%\Vantrel says so each time; killed in the middle of the
#     match and started again, it opens in that match;
#   - Escape goes back to the menu (the match forgotten), Escape again ends
#     it with status 0;
#   - with a damaged picture (libpng's error path, a longjmp through
#     mingw's runtime) the menu still comes up and the picture is named on
#     standard error;
#   - without data/ at all the menu still comes up and answers the pointer,
#     and the missing board picture is named on standard error;
#   Escape ends both with status 0.
#
#   WINEPREFIX=/new/folder sh scripts/with-display.sh sh tests/windows/wine-play.sh GAME_FOLDER [FAILURE_SHOT]
#
# Every step waits for what it needs to see, up to a limit, and names what
# it waited for when the limit passes. On a failure the last screenshot is
# kept as FAILURE_SHOT (a PNG; by default build-windows/wine-play-failure.png
# in the project folder). Makes the wine prefix (wine's first start in it is
# slow) and stops its wine server and the game at the end, whatever the
# end. It types and clicks into the game's window, so it runs on the
# private display of scripts/with-display.sh only.
game=$(cd "$1" && pwd) || exit 1
root=$(cd "$(dirname "$0")/../.." && pwd) || exit 1
shotFile=$2
if [ -z "$shotFile" ]; then
    mkdir -p "$root/build-windows" || exit 1
    shotFile=$root/build-windows/wine-play-failure.png
fi
case $WINEPREFIX in
    /*) ;;
    *) echo "windows-wine-play: set WINEPREFIX to a new folder, by its absolute path" >&2; exit 2 ;;
esac
. "$root/scripts/lib/private-display.sh"
requirePrivateDisplay windows-wine-play
. "$root/scripts/lib/version.sh"
version=$(cd "$root" && vantrelVersion) || exit 1
export WINEPREFIX
export WINEARCH=win64
export WINEDEBUG=-all
# No .NET or web engine: wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LIBGL_ALWAYS_SOFTWARE=1

. "$root/scripts/lib/cleanup-on-exit.sh"
cleanupOnExit windows-wine-play
work=$(tempFolder) || exit 1
removeOnExit "$work"
# Wine keeps its server's socket in a new folder under TMPDIR and leaves
# it there: ours goes with the rest.
mkdir "$work/tmp"
TMPDIR=$work/tmp
export TMPDIR
pid=""
atExit '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null'
atExit 'timeout 20 wineserver -k 2>/dev/null; timeout 20 wineserver -w 2>/dev/null'

# Screenshots of the game's window.
. "$root/scripts/lib/window-shots.sh"
keepShotOnFailure "$shotFile"
fail() { failWithShot "windows-wine-play: $*" >&2; }
whileWaiting() {
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $1: $(cat "$work/game.err")"
}

# startGame FOLDER: starts vantrel.exe --window in FOLDER and sets win to
# its window once the caption is set (after the pictures are loaded).
startGame() {
    (cd "$1" && exec wine vantrel.exe --window) >"$work/game.out" 2>"$work/game.err" &
    pid=$!
    win=""
    deadline=$(($(date +%s) + 60))
    while :; do
        win=$(xdotool search --name '^Vantrel [0-9]' 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared: $(cat "$work/game.err")"
        [ "$(date +%s)" -lt "$deadline" ] || fail "no game window with the caption 'Vantrel $version ...' within 60 s"
        sleep 0.1
    done
    # Keys go to the window under the pointer; the drawn pointer is then
    # out of the way in the lower right corner.
    xdotool mousemove --window "$win" 900 700
}

# endsWithStatus0 CASE: the game ends by itself within 15 s with status 0.
endsWithStatus0() {
    deadline=$(($(date +%s) + 15))
    while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "$1: the game did not end within 15 s of Escape"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$1: the game ended with status $status"
}

# namesOnStderr CASE PICTURE: the game said on standard error, at the start
# of a line, that it could not read data/PICTURE.
namesOnStderr() {
    grep -q "^data/$2: " "$work/game.err" ||
        fail "$1: standard error does not name data/$2 ($(cat "$work/game.err"))"
}

# The menu's "Quit" button, as the game draws it in a 960 x 768 window
# whatever its pictures: a pixel of its face left of the label.
quitFace() { pixel 294 630; }
# True when the face in this shot holds the colour of the last one.
faceStill() {
    face=$(quitFace)
    [ "$face" = "${lastFace:-}" ] && return 0
    lastFace=$face
    return 1
}
# True when the face is lit against the plain one seen with the pointer
# away: 0x9F9FFF instead of 0x7F7F9F, over what lies behind.
faceLit() {
    set -- $(quitFace) $plainFace
    [ $(($3 - $6)) -ge 24 ] && [ $(($1 - $4)) -ge 8 ] && [ $(($2 - $5)) -ge 8 ]
}
# menuAnswers CASE: the menu runs and reads the pointer: with the pointer
# away, the "Quit" face holds still; with the pointer over it, it lights up.
menuAnswers() {
    xdotool mousemove --window "$win" 900 100
    lastFace=""
    waitFor 30 faceStill || fail "$1: the menu's Quit button did not hold still within 30 s"
    plainFace=$face
    xdotool mousemove --window "$win" 600 640
    waitFor 30 faceLit || fail "$1: the menu's Quit button did not light up under the pointer within 30 s ($(quitFace) against $plainFace)"
}

echo "== wine: a new prefix (slow the first time)"
# inLog LOG COMMAND..., for runStep only: becomes COMMAND, its output in LOG.
inLog() { log=$1; shift; exec "$@" >"$log" 2>&1; }
runStep inLog "$work/wineboot.log" timeout 300 wine wineboot --init && status=0 || status=$?
[ "$status" -ne 124 ] || fail "wineboot did not make the prefix within 300 s: $(cat "$work/wineboot.log")"
[ "$status" -eq 0 ] || fail "wineboot could not make the prefix (status $status): $(cat "$work/wineboot.log")"
runStep timeout 120 wineserver -w || fail "wine's server did not finish with the new prefix within 120 s"

# --- The menu, drawn from the pictures. ---
startGame "$game"
name=$(xdotool getwindowname "$win")
[ "$name" = "Vantrel $version - https://vantrel.example" ] || fail "the caption is '$name', not 'Vantrel $version - ...'"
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
waitFor 60 menuDrawn || fail "no menu with its logo within 60 s (logo $logo, band $band)"
echo "menu drawn"

# --- Enter: a single-player match. ---
xdotool key Return
# Once the column has slid in, the strip right of the cards shows the
# clear colour, three faces stand at the top of the column and the three
# cars wait on the grid in their colours: orange, green and violet.
matchDrawn() {
    clear=$(pixel 945 60)
    set -- $clear
    [ "$3" -lt 80 ] || { seen="the strip right of the column is not the clear colour yet ($clear)"; return 1; }
    for y in 60 165 270; do
        [ "$(pixel 864 "$y")" != "$clear" ] || { seen="no card at column y $y"; return 1; }
    done
    set -- $(rgb 12x18+537+189)
    [ "$1" -gt $(($2 + 20)) ] && [ "$2" -gt $(($3 + 10)) ] || { seen="no orange car on the grid ($*)"; return 1; }
    set -- $(rgb 12x18+553+190)
    [ "$2" -gt $(($1 + 30)) ] && [ "$2" -gt $(($3 + 20)) ] || { seen="no green car on the grid ($*)"; return 1; }
    set -- $(rgb 21x21+571+192)
    [ "$3" -gt $(($1 + 30)) ] && [ "$1" -gt "$2" ] || { seen="no violet car on the grid ($*)"; return 1; }
}
waitFor 60 matchDrawn || fail "no match with its cards and cars within 60 s of Enter: $seen"
echo "match drawn"

# --- A move from the keyboard: the first card (1), the first of its
# places (Tab), the move (Enter); the orange car leaves the grid. ---
sleep 0.3 # the frame after the slide has marked the playable cards
xdotool key --delay 150 1 Tab Return
orangeGone() {
    set -- $(rgb 12x18+537+189)
    ! { [ "$1" -gt $(($2 + 20)) ] && [ "$2" -gt $(($3 + 10)) ]; }
}
waitFor 30 orangeGone || fail "the keys 1, Tab, Enter did not move the orange car within 30 s"
echo "a move made from the keyboard"

# --- M: the sound off, kept in %APPDATA%\Vantrel\settings (made by the
# game, wide paths and MoveFileExW); M again: on. ---
settingsSay() {
    grep -qx "sound=$1" "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Vantrel/settings 2>/dev/null
}
xdotool key m
waitFor 30 settingsSay 0 || fail "M did not keep sound=0 in %APPDATA%\\Vantrel\\settings within 30 s"
xdotool key m
waitFor 30 settingsSay 1 || fail "M again did not keep sound=1 in %APPDATA%\\Vantrel\\settings within 30 s"
echo "M: the sound off and on again, kept in the settings file"

# --- Killed in the middle of the match (TerminateProcess, as a crash or
# the task manager ends it): started again, the game opens in that match,
# kept in %APPDATA%\Vantrel\match (written whole, then MoveFileExW over
# the old one). ---
keptMatch() { ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Vantrel/match >/dev/null 2>&1; }
waitFor 30 keptMatch || fail "no match kept in %APPDATA%\\Vantrel within 30 s of the move"
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=""
startGame "$game"
# The column slid in and the orange car away from the grid: the match as it
# was, not a new one.
inKeptMatch() {
    clear=$(pixel 945 60)
    set -- $clear
    [ "$3" -lt 80 ] || return 1
    for y in 60 165 270; do
        [ "$(pixel 864 "$y")" != "$clear" ] || return 1
    done
    orangeGone
}
waitFor 60 inKeptMatch || fail "started again after a kill, the game did not open in the match it was playing"
echo "killed and started again: the same match"

# --- Escape: the menu again, the kept match forgotten; Escape: the end,
# with status 0. ---
xdotool key Escape
waitFor 60 menuDrawn || fail "Escape did not return to the menu within 60 s"
waitFor 10 sh -c '! ls "$1"/drive_c/users/*/AppData/Roaming/Vantrel/match >/dev/null 2>&1' - "$WINEPREFIX" ||
    fail "leaving the match did not forget it: %APPDATA%\\Vantrel\\match is still there"
xdotool key Escape
endsWithStatus0 "Escape on the menu"
echo "menu again, the match forgotten, then status 0"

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
waitFor 60 logoDrawn || fail "with a damaged board picture: no menu with its logo within 60 s"
xdotool key Escape
endsWithStatus0 "with a damaged board picture"
namesOnStderr "with a damaged board picture" board.png
echo "a damaged picture: menu, named on standard error, then status 0"

# --- Without data/: the game still comes up, answers, names the missing
# picture and ends as usual. ---
mkdir "$work/nodata"
cp "$game"/*.exe "$game"/*.dll "$work/nodata/"
startGame "$work/nodata"
menuAnswers "without data/"
xdotool key Escape
endsWithStatus0 "without data/"
namesOnStderr "without data/" board.png
echo "without data/: a menu that answers the pointer, board.png named on standard error, then status 0"
