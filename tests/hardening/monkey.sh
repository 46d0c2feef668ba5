#!/bin/sh
# Two minutes of a monkey at the mouse and keyboard (see monkey.cpp), then
# the window's close request: the game must end with status 0, and no
# sanitizer may have reported anything. Run from the project folder.
# VANTREL_MONKEY_SEED replays a run; VANTREL_MONKEY_SECONDS shortens it.
# Runs on the private display of scripts/with-display.sh only; the game,
# the monkey and the temporary folder go on any exit, a kill included.
# Usage: monkey.sh vantrel monkey window_probe
bin=$1
monkey=$2
probe=$3
lib="$(dirname "$0")/../../scripts/lib"
. "$lib/private-display.sh"
requirePrivateDisplay monkey.sh
. "$lib/game-window.sh"
. "$lib/cleanup-on-exit.sh"

cleanupOnExit monkey.sh
work=$(tempFolder) || exit 1
removeOnExit "$work"
atExit stopGame
fail() {
    echo "FAILED: $*"
    sed -n 1,60p "$work/stderr"
    exit 1
}

startGame "$bin" "$work/stderr" --window
findGameWindow 60 || fail "no game window within 60 s"
runStep "$monkey" "$gameWindow" "${VANTREL_MONKEY_SECONDS:-120}" || {
    waitGameEnd 5
    fail "the monkey stopped (game status $gameStatus)"
}
"$probe" close "$gameWindow"
waitGameEnd 30
[ "$gameStatus" = 124 ] && fail "the close request did not end the game within 30 s"
[ "$gameStatus" = 0 ] || fail "the game ended with status $gameStatus"
sanitizerReport "$work/stderr" && fail "sanitizer report"
echo "the game survived the monkey and closed with status 0"
