#!/bin/sh
# Plays the real game like a person would, with xdotool, and checks what it
# shows with screenshots: the menu, a single-player match (pick the top card,
# then a marked place), the computer's moves, Escape back to the menu and
# Escape again to quit. Needs a display; run from the project folder.
# Every step waits, up to a deadline, for what it needs to see: a frame that
# draws the pointer where it was just moved (window_probe point: the game
# has handled every event sent so far), or a change on screen.
# Runs on the private display of scripts/with-display.sh only. On a
# failure the last screenshot is kept as FAILURE_SHOT (a PNG; by default
# play-through-failure.png beside the game, in its build folder). The game
# and the temporary folder go on any exit, a kill included.
# Usage: play_through.sh path/to/vantrel path/to/window_probe [FAILURE_SHOT]
bin=$1
probe=$2
lib="$(dirname "$0")/../../scripts/lib"
. "$lib/private-display.sh"
requirePrivateDisplay play_through.sh
. "$lib/game-window.sh"
. "$lib/cleanup-on-exit.sh"
. "$lib/version.sh"
version=$(cd "$lib/../.." && vantrelVersion) || exit 1
cleanupOnExit play_through.sh
work=$(tempFolder) || exit 1
removeOnExit "$work"
atExit stopGame

# Screenshots are of the game's window only: pixel (0, 0) is its corner.
# The virtual screen is 640 x 512 in a 960 x 768 window: pixels = 1.5 x units.
. "$lib/window-shots.sh"
keepShotOnFailure "${3:-$(dirname "$bin")/play-through-failure.png}"
fail() { failWithShot "$@"; }
# Moves the pointer and waits for a frame that draws it there.
pointAt() { runStep "$probe" point "$win" "$1" "$2" 30 || fail "the game did not follow the pointer to $1, $2 within 30 s"; }
# Moves the pointer without waiting (where the game may draw none).
moveTo() { xdotool mousemove --window "$win" "$1" "$2"; }
pointerAt() { "$probe" pointer-at "$win" "$1" "$2"; }


startGame "$bin" "$work/stderr" --window
findGameWindow 60 || fail "no game window appeared: $(cat "$work/stderr")"
win=$gameWindow

name=$(xdotool getwindowname "$win")
[ "$name" = "Vantrel $version - https://vantrel.example" ] || fail "caption is '$name', not 'Vantrel $version - ...'"
xdotool getwindowgeometry "$win" | grep -q 'Geometry: 960x768' || fail "window is not 960 x 768"

# --- The menu: the logo over a darkened band, six buttons. ---
WHOLE=960x768+0+0
BUTTONS="384x60+288+225 384x60+288+300 384x60+288+375 384x60+288+450 384x60+288+525 384x60+288+600"
pointAt 900 700 # the drawn pointer out of the way
shot
keep menu
logo=$(brightness 360x80+300+60)
band=$(brightness 90x190+0+0)
awk "BEGIN { exit !($logo > $band + 0.1) }" || fail "no logo over the top band ($logo vs $band)"

# The focus walks down the six buttons with Tab: after five presses the
# first and the last look different, the middle four as before. A frame
# keeps only the latest key it has seen, so each Tab waits for the frame
# that shows the focus on its button and no longer on the one above (in
# the frame of the Tab itself both are lit).
button() { n=$1; set -- $BUTTONS; eval "echo \${$n}"; }
focusOn() {
    differs "$(button "$1")" menu || return 1
    if [ "$1" = 2 ]; then differs "$(button 1)" menu; else same "$(button $(($1 - 1)))" menu; fi
}
for b in 2 3 4 5 6; do
    xdotool key Tab
    waitFor 30 focusOn $b || fail "Tab did not move the focus to button $b"
done
set -- $BUTTONS
differs "$1" menu || fail "the first button is still highlighted after five Tabs"
same "$2" menu && same "$3" menu && same "$4" menu && same "$5" menu || fail "the middle buttons changed"
xdotool key Tab # past the last: back to the first
waitFor 30 same "$WHOLE" menu || fail "the focus did not wrap to the first button"

# --- Enter: a single-player match. ---
xdotool key Return
# After the slide the column holds three faces with backs below, the veil
# gone.
waitFor 30 columnSlidIn ||
    fail "the card column did not slide in (right of it $(pixel 945 60); faces $(pixel 864 60), $(pixel 864 165), $(pixel 864 270))"

# Pick the top card, then put the pointer on the board away from the track.
# With the pointer there before the click the card is plain; after it the
# top card keeps its "chosen" ring.
NEUTRAL_X=300
NEUTRAL_Y=375
TOP_CARD=96x96+816+20
pointAt $NEUTRAL_X $NEUTRAL_Y
shot
keep unpicked
pointAt 864 60
xdotool click 1
pointAt $NEUTRAL_X $NEUTRAL_Y
waitFor 30 differs "$TOP_CARD" unpicked || fail "the click on the top card did not choose it"
keep picked
LABEL=300x33+0+0
CAR0=12x18+537+189
CAR1=12x18+553+190
CAR2=21x21+571+192

# The top card's value is unknown: try the first place of each card value
# 1 to 6 ahead of the start (nodes 3, 6, 9, 12, 14, 16) until the orange car
# leaves its place. Each click is answered one way or the other: the car
# moves (and the computer's seats, which get no drawn pointer, are to
# play), or the pointer, moved on after the click, is drawn back on the
# board with the car still in place.
carMoved() { differs "$CAR0" picked; }
clickAnswered() { carMoved || pointerAt $NEUTRAL_X $NEUTRAL_Y; }
moved=""
for place in "542 252" "545 311" "564 374" "576 431" "578 467" "578 512"; do
    pointAt $place # the frame that draws it there has marked the place under it
    xdotool click 1
    moveTo $NEUTRAL_X $NEUTRAL_Y
    waitFor 30 clickAnswered || fail "the click at $place was not answered"
    if carMoved; then
        moved=$place
        break
    fi
done
[ -n "$moved" ] || fail "no marked place moved the orange car"

# The computer's two seats take their turns by themselves: both other cars
# leave the grid and the seat label comes back to player 1. (The label
# naming a computer seat shows for about half a second per seat, too short
# to be sure of catching it on a busy machine.)
computersMoved() { differs "$CAR1" picked && differs "$CAR2" picked && same "$LABEL" picked; }
waitFor 60 computersMoved || {
    differs "$CAR1" picked || fail "the green car did not move"
    differs "$CAR2" picked || fail "the violet car did not move"
    fail "the turn did not come back to player 1"
}

# --- Escape: back to the very menu of the start; Escape again: quit. ---
pointAt 900 700
xdotool key Escape
waitFor 30 same "$WHOLE" menu || fail "Escape did not return to the menu"
xdotool key Escape
waitGameEnd 30
[ "$gameStatus" -ne 124 ] || fail "Escape on the menu did not end the game within 30 s"
[ "$gameStatus" -eq 0 ] || fail "the game ended with status $gameStatus: $(cat "$work/stderr")"
echo "played through"
