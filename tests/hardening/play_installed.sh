#!/bin/sh
# Starts an installed game's launcher from an empty folder, under a display.
#
#   play_installed.sh LAUNCHER PROBE
#       the game finds its pictures: the menu comes up with the board
#       picture and answers the pointer; Escape ends it with status 0.
#   play_installed.sh LAUNCHER PROBE --no-data
#       the game's folder is gone: the launcher says so on standard error,
#       the game still comes up (naming the pictures it cannot read) and
#       Escape ends it with status 0.
# Runs on the private display of scripts/with-display.sh only; the game
# and the temporary folder go on any exit, a kill included.
launcher=$1
probe=$(readlink -f "$2")
lib="$(dirname "$0")/../../scripts/lib"
. "$lib/private-display.sh"
requirePrivateDisplay play_installed.sh
. "$lib/game-window.sh"
. "$lib/cleanup-on-exit.sh"

cleanupOnExit play_installed.sh
work=$(tempFolder) || exit 1
removeOnExit "$work"
atExit stopGame
fail() {
    echo "FAILED: $*"
    [ -f "$work/stderr" ] && sed -n 1,40p "$work/stderr"
    exit 1
}

if [ "$3" != --no-data ]; then
    playInstalledGame "$launcher" "$probe" "$work" || fail "the installed game"
    echo "$launcher started from $work and ended with status 0"
    exit 0
fi
cd "$work" || fail "no folder $work"
startGame "$launcher" "$work/stderr" --window
findGameWindow 60 || fail "no game window without the data folder within 60 s"
runStep "$probe" menu-responds "$gameWindow" 60 || fail "the menu did not come up without the data folder within 60 s"
xdotool key Escape
waitGameEnd 30
[ "$gameStatus" != 124 ] || fail "the game did not end within 30 s of Escape"
[ "$gameStatus" = 0 ] || fail "the game ended with status $gameStatus"
grep -q "^vantrel: cannot enter .*data/" "$work/stderr" || fail "the launcher did not say that the data folder is missing"
grep -q "^data/board.png: " "$work/stderr" || fail "the game did not name the picture it could not read"
sanitizerReport "$work/stderr" && fail "sanitizer report"
echo "$launcher without its data folder came up and ended with status 0"
