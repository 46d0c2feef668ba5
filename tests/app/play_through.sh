#!/bin/sh
# Plays the real game like a person would, with xdotool, and checks what it
# shows with screenshots: the menu, a single-player match (pick the top card,
# then a marked place), the computer's moves, Escape back to the menu and
# Escape again to quit. Needs a display; run from the project folder.
# Usage: play_through.sh path/to/vantrel
bin=$1
work=$(mktemp -d)
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    if [ -f "$work/shot.xwd" ]; then
        convert "xwd:$work/shot.xwd" /tmp/vantrel-play-through-failure.png 2>/dev/null &&
            echo "last screenshot: /tmp/vantrel-play-through-failure.png"
    fi
    exit 1
}

# ImageMagick's own convert, whatever else PATH may put first.
convert() { if [ -x /usr/bin/convert ]; then /usr/bin/convert "$@"; else command convert "$@"; fi; }

# Screenshots are of the game's window only: pixel (0, 0) is its corner.
# The virtual screen is 640 x 512 in a 960 x 768 window: pixels = 1.5 x units.
shot() { xwd -id "$win" -silent >"$work/shot.xwd" 2>/dev/null; }
keep() { cp "$work/shot.xwd" "$work/$1.xwd"; }
# A hash of the pixels of region WxH+X+Y of a kept or the last screenshot.
region() { convert "xwd:$work/${2:-shot}.xwd" -crop "$1" +repage -format '%#' info:; }
brightness() { convert "xwd:$work/shot.xwd" -crop "$1" +repage -colorspace Gray -format '%[fx:mean]' info:; }
pixel() { convert "xwd:$work/shot.xwd" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
pointAt() { xdotool mousemove --window "$win" "$1" "$2"; }

# Polls (up to $1 tenths of a second, screenshot by screenshot) until the
# command after it succeeds.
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
differs() { [ "$(region "$1")" != "$(region "$1" "$2")" ]; }
same() { [ "$(region "$1")" = "$(region "$1" "$2")" ]; }

"$bin" --window &
game=$!

win=""
tries=0
while [ -z "$win" ] && [ $tries -lt 300 ]; do
    win=$(xdotool search --name '^Vantrel 1\.0' 2>/dev/null | head -n 1)
    [ -z "$win" ] && sleep 0.1
    tries=$((tries + 1))
done
[ -n "$win" ] || fail "no game window appeared"

name=$(xdotool getwindowname "$win")
[ "$name" = "Vantrel 1.0 - https://vantrel.example" ] || fail "caption is '$name'"
xdotool getwindowgeometry "$win" | grep -q 'Geometry: 960x768' || fail "window is not 960 x 768"

# --- The menu: the logo over a darkened band, four buttons. ---
WHOLE=960x768+0+0
BUTTONS="384x60+288+225 384x60+288+300 384x60+288+375 384x60+288+600"
pointAt 900 700 # the drawn pointer out of the way
sleep 0.3
waitFor 30 true
keep menu
logo=$(brightness 360x80+300+60)
band=$(brightness 90x190+0+0)
awk "BEGIN { exit !($logo > $band + 0.1) }" || fail "no logo over the top band ($logo vs $band)"

# The focus walks down the four buttons with Tab: after three presses the
# first and the last look different, the middle two as before.
xdotool key --delay 250 Tab Tab Tab
set -- $BUTTONS
waitFor 30 differs "$4" menu || fail "Tab did not reach the fourth button"
differs "$1" menu || fail "the first button is still highlighted after three Tabs"
same "$2" menu && same "$3" menu || fail "the middle buttons changed"
xdotool key Tab # past the last: back to the first
waitFor 30 same "$WHOLE" menu || fail "the focus did not wrap to the first button"

# --- Enter: a single-player match. ---
xdotool key Return
# After the slide the column holds three faces with backs below, the veil
# gone: right of the cards the strip shows the clear colour.
veilGone() { [ "$(convert "xwd:$work/shot.xwd" -format '%[fx:int(255*p{945,60}.b)]' info:)" -lt 80 ]; }
waitFor 50 veilGone ||
    fail "the card column did not slide in"
sleep 0.5
shot
clear=$(pixel 945 60)
for y in 60 165 270; do
    [ "$(pixel 864 $y)" != "$clear" ] || fail "no card at column y $y"
done

# Pick the top card, then put the pointer on the board away from the track.
pointAt 864 60
sleep 0.2
xdotool click 1
sleep 0.2
NEUTRAL_X=300
NEUTRAL_Y=375
pointAt $NEUTRAL_X $NEUTRAL_Y
sleep 0.3
waitFor 30 true
keep picked
LABEL=300x33+0+0
CAR0=12x18+537+189
CAR1=12x18+553+190
CAR2=21x21+571+192

# The top card's value is unknown: try the first place of each card value
# 1 to 6 ahead of the start (nodes 3, 6, 9, 12, 14, 16) until the orange car
# leaves its place.
# A second round gives a slow machine another chance at each place.
moved=""
for round in 1 2; do
    for place in "542 252" "545 311" "564 374" "576 431" "578 467" "578 512"; do
        pointAt $place
        sleep 0.3 # a frame must see the pointer there before the click
        xdotool click 1
        sleep 0.1
        pointAt $NEUTRAL_X $NEUTRAL_Y
        if waitFor 6 differs "$CAR0" picked; then
            moved=$place
            break 2
        fi
    done
done
[ -n "$moved" ] || fail "no marked place moved the orange car"

# The computer's two seats take their turns by themselves: the seat label
# changes, comes back to player 1, and both other cars have left the grid.
waitFor 50 differs "$LABEL" picked || fail "the turn did not pass to the computer"
waitFor 80 same "$LABEL" picked || fail "the turn did not come back to player 1"
differs "$CAR1" picked || fail "the green car did not move"
differs "$CAR2" picked || fail "the violet car did not move"

# --- Escape: back to the very menu of the start; Escape again: quit. ---
pointAt 900 700
xdotool key Escape
waitFor 50 same "$WHOLE" menu || fail "Escape did not return to the menu"
xdotool key Escape
tries=0
while kill -0 "$game" 2>/dev/null && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
kill -0 "$game" 2>/dev/null && fail "Escape on the menu did not end the game"
wait "$game"
status=$?
game=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "played through"
