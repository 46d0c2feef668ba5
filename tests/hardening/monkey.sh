#!/bin/sh
# Two minutes of a monkey at the mouse and keyboard (see monkey.cpp), then
# the window's close request: the game must end with status 0, and no
# sanitizer may have reported anything. Run from the project folder.
# VANTREL_MONKEY_SEED replays a run; VANTREL_MONKEY_SECONDS shortens it.
# Usage: monkey.sh vantrel monkey window_probe
bin=$1
monkey=$2
probe=$3
. "$(dirname "$0")/../../scripts/lib/game-window.sh"

work=$(mktemp -d)
trap 'stopGame; rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    sed -n 1,60p "$work/stderr"
    exit 1
}

startGame "$bin" "$work/stderr" --window
findGameWindow 60 || fail "no game window"
"$monkey" "$gameWindow" "${VANTREL_MONKEY_SECONDS:-120}" || {
    waitGameEnd 5
    fail "the monkey stopped (game status $gameStatus)"
}
"$probe" close "$gameWindow"
waitGameEnd 30
[ "$gameStatus" = 124 ] && fail "the close request did not end the game"
[ "$gameStatus" = 0 ] || fail "the game ended with status $gameStatus"
sanitizerReport "$work/stderr" && fail "sanitizer report"
echo "the game survived the monkey and closed with status 0"
