#!/bin/sh
# The Windows game online under wine: vantrel.exe --window --server URL
# opens "Play online", makes a room (the seat's token kept in
# %APPDATA%\Vantrel\settings), starts the match and makes a move from the
# keyboard, which the room server's room file shows made by seat 0's
# person; then it leaves the room and joins it again by its link pasted
# into the join field. Runs on the private display of scripts/with-display.sh only, in
# a wine prefix made already (wine-play.sh's).
#
#   WINEPREFIX=/made/prefix sh scripts/with-display.sh sh tests/windows/wine-online.sh GAME_FOLDER SERVER_URL ROOM_FILE [FAILURE_SHOT]
#
# SERVER_URL is a room server's ws:// address, ROOM_FILE its --data.
game=$(cd "$1" && pwd) || exit 1
server=$2
rooms=$3
root=$(cd "$(dirname "$0")/../.." && pwd) || exit 1
shotFile=${4:-$root/build-windows/wine-online-failure.png}
. "$root/scripts/lib/private-display.sh"
requirePrivateDisplay windows-wine-online
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LIBGL_ALWAYS_SOFTWARE=1
. "$root/scripts/lib/cleanup-on-exit.sh"
cleanupOnExit windows-wine-online
work=$(tempFolder) || exit 1
removeOnExit "$work"
pid=""
atExit '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null'
atExit 'timeout 20 wineserver -k 2>/dev/null; timeout 20 wineserver -w 2>/dev/null'
# A wine server left running in the prefix by a program without a display
# (the transport's probe) would keep this one from opening a window.
timeout 20 wineserver -k 2>/dev/null
timeout 20 wineserver -w 2>/dev/null
. "$root/scripts/lib/window-shots.sh"
. "$root/scripts/lib/room-file.sh"
. "$root/scripts/lib/x-clipboard.sh"
keepShotOnFailure "$shotFile"
fail() { [ -n "$win" ] && shot; failWithShot "windows-wine-online: $*" >&2; }
win=""

(cd "$game" && exec wine vantrel.exe --window --server "$server") >"$work/game.out" 2>"$work/game.err" &
pid=$!
for _ in $(seq 600); do
    win=$(xdotool search --name '^Vantrel [0-9]' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared: $(cat "$work/game.err")"
    sleep 0.1
done
[ -n "$win" ] || fail "no game window within 60 s"
sleep 2 # the menu's first frames
# A click a pass of the game sees held, then let go (1.5 pixels a unit).
click() { xdotool mousemove --window "$win" "$1" "$2" sleep 0.3 mousedown 1 sleep 0.3 mouseup 1 sleep 0.5; }
click 480 480 # "Play online"
click 480 330 # "Create room"
settings() { cat "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Vantrel/settings 2>/dev/null; }
for _ in $(seq 150); do
    settings | grep -q '^online.token=[0-9a-f]' && break
    sleep 0.2
done
settings | grep -q '^online.token=[0-9a-f]' || fail "no room made within 30 s: $(cat "$work/game.err")"
echo "a room made: $(settings | sed -n 's/^online.room=//p')"
click 480 480 # "Start"
xdotool mousemove --window "$win" 900 700
for _ in $(seq 40); do
    [ "$(movesBy "$rooms" 0)" -ge 1 ] && break
    xdotool key --delay 200 Tab Return Tab Return
    sleep 0.5
done
[ "$(movesBy "$rooms" 0)" -ge 1 ] || fail "no move of seat 0 reached the server: $(cat "$work/game.err")"
echo "a move made online"

# Leave the match (Escape asks, a second Escape leaves: the seat goes to
# the computer), then join the room again by its link pasted into the join
# field (Ctrl+V; the X clipboard, which wine hands to Windows programs):
# a seat left by a person is free again.
room=$(settings | sed -n 's/^online.room=//p')
xdotool key --delay 300 Escape Escape
for _ in $(seq 50); do
    settings | grep -q '^online.token=[0-9a-f]' || break
    sleep 0.2
done
settings | grep -q '^online.token=[0-9a-f]' && fail "the game did not leave the room"
sleep 1 # the menu's first frames
click 480 480 # "Play online"
click 480 405 # "Join room"
copyToClipboard "$(printf '%s' "$server" | sed 's|^ws://\([^/]*\)/.*|http://\1/|')#room=$room"
xdotool key ctrl+v
sleep 1
xdotool key Return
for _ in $(seq 100); do
    settings | grep -q '^online.token=[0-9a-f]' && break
    sleep 0.2
done
settings | grep -q '^online.token=[0-9a-f]' || fail "the game did not join room $room by its pasted link: $(cat "$work/game.err")"
[ "$(settings | sed -n 's/^online.seat=//p')" = 0 ] || fail "the game holds seat $(settings | sed -n 's/^online.seat=//p'), not 0"
echo "joined room $room again by a pasted link"
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
