#!/bin/sh
# Plays the real game from the keyboard alone, with xdotool's key events and
# not one pointer motion: Enter on the menu starts a single-player match;
# the first move is made with the number key 1, Tab and Enter, the next
# ones with Tab, Enter, Tab, Enter; after each the computer's two seats
# take their turns and the turn comes back to player 1. Escape twice quits.
# Runs on the private display of scripts/with-display.sh only; run from
# the project folder. On a failure the last screenshot is kept as
# FAILURE_SHOT (a PNG; by default keyboard-play-failure.png beside the
# game, in its build folder). The game and the temporary folder go on any
# exit, a kill included.
# Usage: keyboard_play.sh path/to/vantrel [FAILURE_SHOT]
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/private-display.sh"
requirePrivateDisplay keyboard_play.sh
. "$here/../../scripts/lib/game-window.sh"
. "$here/../../scripts/lib/cleanup-on-exit.sh"
bin=$1
cleanupOnExit keyboard_play.sh
work=$(tempFolder) || exit 1
removeOnExit "$work"
atExit stopGame
# Screenshots of the game's window; regions in its pixels (1.5 per unit).
. "$here/../../scripts/lib/window-shots.sh"
keepShotOnFailure "${2:-$(dirname "$bin")/keyboard-play-failure.png}"
fail() { failWithShot "$@"; }
key() { xdotool key --delay 120 "$@"; }

startGame "$bin" "$work/stderr" --window
findGameWindow 60 || fail "no game window appeared"
win=$gameWindow
# The keyboard goes to the game's window; the pointer is never touched.
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
pointerBefore=$(xdotool getmouselocation)

# Enter on the menu: "Single player" has the focus from the first frame.
key Return
waitFor 30 columnSlidIn || fail "Enter did not start a match"

LABEL=300x33+0+0
CAR0=12x18+537+189
BOARD=768x768+0+0
shot
keep start
keep myTurn

# One move of player 1 by the keys given, then the computer's turns: the
# label names another seat, and then player 1 again.
# (The frame that shows the label is the one that handed the turn over; the
# next one marks the playable cards, before which keys do nothing.)
move() {
    sleep 0.3
    key "$@"
    waitFor 30 differs "$LABEL" myTurn || fail "the keys $* did not make a move"
    waitFor 60 same "$LABEL" myTurn || fail "the turn did not come back to player 1 after the keys $*"
}

move 1 Tab Return
differs "$CAR0" start || fail "the orange car is still at its start after the first move"
for n in 2 3 4; do
    move Tab Return Tab Return
done

[ "$(xdotool getmouselocation)" = "$pointerBefore" ] || fail "the pointer moved"
key Escape
waitFor 30 differs "$BOARD" myTurn || fail "Escape did not leave the match"
key Escape
waitGameEnd 30
[ "$gameStatus" -ne 124 ] || fail "the game did not end within 30 s of Escape on the menu"
[ "$gameStatus" -eq 0 ] || fail "the game ended with status $gameStatus"
echo "a match played from the keyboard: 4 moves of player 1, the computer's seats between them"
