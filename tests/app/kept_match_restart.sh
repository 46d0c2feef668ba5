#!/bin/sh
# The match kept across a killed game, on the real game: a single-player
# match, three moves of player 1 (from the keyboard) with the computer's
# turns between them, then SIGKILL in the middle of the match; started
# again, the game opens in that same match, as the screenshots show it
# (board, cars, card column). Then the record as the game must refuse it
# (damaged): one line on stderr, the record set aside, the very menu of a
# first start; and --new with a match kept: the menu, the record
# untouched. Runs on the private display of scripts/with-display.sh only;
# run from the project folder. On a failure the last screenshot is kept as
# FAILURE_SHOT (a PNG; by default kept-match-failure.png beside the game).
# The game and the temporary folder go on any exit, a kill included.
# Usage: kept_match_restart.sh path/to/vantrel [FAILURE_SHOT]
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/private-display.sh"
requirePrivateDisplay kept_match_restart.sh
. "$here/../../scripts/lib/game-window.sh"
. "$here/../../scripts/lib/cleanup-on-exit.sh"
bin=$1
cleanupOnExit kept_match_restart.sh
work=$(tempFolder) || exit 1
removeOnExit "$work"
atExit stopGame
. "$here/../../scripts/lib/window-shots.sh"
keepShotOnFailure "${2:-$(dirname "$bin")/kept-match-failure.png}"
fail() { failWithShot "$@"; }
key() { xdotool key --delay 120 "$@"; }

# Every start of the game here shares one data folder.
gameDataHome="$work/data"
record="$gameDataHome/vantrel/match"

open() {
    startGame "$bin" "$work/stderr" --window "$@"
    findGameWindow 60 || fail "no game window appeared: $(cat "$work/stderr")"
    win=$gameWindow
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
}
# Two screenshots of a match show the same position: the card column the
# same, and on the board (below the blinking prompt) nothing different
# but what fits in the bobbing arrow over the car to move (24 x 24 units
# and 4 up and down: 36 x 42 pixels). A car on another node, a card more
# or less, the smoke or a big message all differ by more.
COLUMN=192x768+768+0
BOARD=768x704+0+64
samePosition() {
    same "$COLUMN" "$1" || return 1
    box=$(convert "xwd:$work/shot.xwd" "xwd:$work/$1.xwd" -crop "$BOARD" +repage -compose difference -composite \
        -threshold 0 -format '%@' info: 2>/dev/null)
    w=${box%%x*}
    h=${box#*x}
    h=${h%%+*}
    [ "$w" -le 40 ] && [ "$h" -le 46 ]
}
# The window settled: two screenshots half a second apart show the same
# position (the cars have arrived, the smoke and the big message are gone).
settled() {
    keep settling
    sleep 0.5
    shot
    samePosition settling
}
# The menu is up: its logo brighter than the darkened band left of it
# (play_through.sh); then the logo's band stands for the menu (a match
# draws the board there). The buttons are left out: which one is lit
# depends on where the pointer was left.
LOGO=768x192+96+0
menuUp() {
    logo=$(brightness 360x80+300+60)
    band=$(brightness 90x190+0+0)
    awk "BEGIN { exit !($logo > $band + 0.1) }"
}
menuShown() { same "$LOGO" menu; }

LABEL=300x33+0+0
MENU_BUTTONS=384x240+288+225

open
waitFor 30 menuUp || fail "the menu did not come up"
sleep 0.5
shot
keep menu
key Return
waitFor 30 columnSlidIn || fail "Enter did not start a match"
[ -s "$record" ] || fail "no record kept when the match started"
shot
keep myTurn
move() {
    sleep 0.3
    key "$@"
    waitFor 30 differs "$LABEL" myTurn || fail "the keys $* did not make a move"
    waitFor 60 same "$LABEL" myTurn || fail "the turn did not come back to player 1 after the keys $*"
}
move 1 Tab Return
move Tab Return Tab Return
move Tab Return Tab Return
waitFor 30 settled || fail "the match did not settle after three moves"
keep beforeKill
cp "$record" "$work/kept"

kill -9 "$game"
wait "$game" 2>/dev/null
game=""

# --- Started again: the same match, the same position. ---
open
waitFor 60 samePosition beforeKill ||
    fail "started again, the game did not show the match as it was (record: $(cut -c 1-60 "$work/kept"))"
cmp -s "$record" "$work/kept" || fail "opening the match rewrote its record"
# The game's own lines; a machine without a sound card adds one of its own.
said() { grep -v '^No sound: ' "$work/stderr" || true; }
[ -z "$(said)" ] || fail "the game said: $(said)"
stopGame

# --- --new: the menu, the record as it was. ---
open --new
waitFor 30 menuShown || fail "--new did not open the menu"
cmp -s "$record" "$work/kept" || fail "--new changed the record"
stopGame

# --- A damaged record: one line, set aside, the menu. ---
sed 's/ ff3fff7f / zz3fff7f /' "$work/kept" >"$record"
open
waitFor 30 menuShown || fail "with a damaged record the game did not open the menu"
[ "$(said | wc -l)" -eq 1 ] || fail "not one line on stderr: $(cat "$work/stderr")"
grep -q 'refused' "$work/stderr" || fail "the line does not say the record was refused: $(cat "$work/stderr")"
[ ! -e "$record" ] && [ -s "$record.bad" ] || fail "the damaged record was not set aside"
key Escape
waitGameEnd 30
[ "$gameStatus" -eq 0 ] || fail "the game ended with status $gameStatus"
echo "a match kept across SIGKILL, --new and a damaged record"
