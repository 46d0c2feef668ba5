#!/bin/sh
# Two games in one room on the real game, against a real room server on a
# port the kernel picks: game A (--server) opens "Play online" and makes a
# room; game B is started with the room's link and joins it; game C joins
# by the link pasted into its join field and leaves again; A starts the
# match (the third seat goes to the computer); both play from the keyboard
# (Tab to a playable card, Enter, Tab to a destination, Enter, sent to both
# windows: the one whose turn it is not ignores them) until each person's
# seat has moved; the server is killed and started again on its port, and
# both play on; then B is killed and started again with no argument and
# goes back to its seat by itself (its token in its settings), and moves
# again. The server's room file tells who moved. Runs on the private
# display of scripts/with-display.sh only; run from the project folder.
# On a failure the last screenshot is kept as FAILURE_SHOT.
# Usage: online_play.sh path/to/vantrel path/to/vantrel-server [FAILURE_SHOT]
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/private-display.sh"
requirePrivateDisplay online_play.sh
. "$here/../../scripts/lib/game-window.sh"
. "$here/../../scripts/lib/cleanup-on-exit.sh"
bin=$1
serverBin=$2
cleanupOnExit online_play.sh
work=$(tempFolder) || exit 1
removeOnExit "$work"
. "$here/../../scripts/lib/window-shots.sh"
keepShotOnFailure "${3:-$(dirname "$bin")/online-play-failure.png}"
fail() { [ -n "$win" ] && shot; failWithShot "$@"; }

server=""
gameA=""
gameB=""
gameC=""
atExit 'for p in $gameA $gameB $gameC $server; do kill -9 $p 2>/dev/null; done'

# startServer PORT: the room server on PORT (0: one the kernel picks),
# keeping its rooms in $work/rooms.db; sets port once it listens.
startServer() {
    "$serverBin" --listen 127.0.0.1 --port "$1" --data "$work/rooms.db" >"$work/server.out" 2>"$work/server.err" &
    server=$!
    port=""
    for _ in $(seq 100); do
        port=$(sed -n '1s|.*listening on http://[^ ]*:\([0-9]*\)/.*|\1|p' "$work/server.out")
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || fail "the server did not start: $(cat "$work/server.err")"
}
startServer 0

. "$here/../../scripts/lib/room-file.sh"
. "$here/../../scripts/lib/x-clipboard.sh"
moves() { movesBy "$work/rooms.db" "$1"; }
setting() { sed -n "s/^$2=//p" "$work/$1/config/vantrel/settings" 2>/dev/null; }

# start NAME ARGS...: a game with data folder $work/NAME; sets its pid and window.
start() {
    name=$1
    shift
    mkdir -p "$work/$name"
    gameDataHome=$work/$name
    before=$(xdotool search --name '^Vantrel [0-9]' 2>/dev/null | tr '\n' ' ')
    startGame "$bin" "$work/$name.err" --window "$@"
    eval "game$name=\$game"
    found=""
    for _ in $(seq 300); do
        for w in $(xdotool search --name '^Vantrel [0-9]' 2>/dev/null); do
            case " $before " in *" $w "*) ;; *) found=$w ;; esac
        done
        [ -n "$found" ] && break
        sleep 0.1
    done
    [ -n "$found" ] || fail "game $name opened no window: $(cat "$work/$name.err")"
    eval "win$name=$found"
    game=""
}
# click NAME X Y: a click at window pixel X, Y (1.5 pixels a unit).
click() {
    eval "w=\$win$1"
    xdotool mousemove --window "$w" "$2" "$3" sleep 0.2 mousedown 1 sleep 0.15 mouseup 1 sleep 0.2
}
keys() {
    eval "w=\$win$1"
    shift
    xdotool windowfocus "$w" 2>/dev/null
    xdotool key --window "$w" --delay 150 "$@"
}

start A --server "ws://127.0.0.1:$port/ws"
win=$winA
sleep 1
click A 480 480 # Play online
sleep 0.5
click A 480 330 # Create room
for _ in $(seq 100); do
    room=$(setting A online.room)
    [ -n "$room" ] && break
    sleep 0.1
done
[ -n "$room" ] || fail "game A made no room: $(cat "$work/A.err")"

start B "http://127.0.0.1:$port/#room=$room"
win=$winB
for _ in $(seq 100); do
    [ "$(setting B online.room)" = "$room" ] && break
    sleep 0.1
done
[ "$(setting B online.room)" = "$room" ] || fail "game B did not join room $room: $(cat "$work/B.err")"
[ "$(setting B online.seat)" = 1 ] || fail "game B holds seat $(setting B online.seat), not 1"

# Game C joins by the link pasted into its join field (Ctrl+V, with the
# clipboard as a chat program leaves it, a line break after the link),
# then leaves the room again before the start.
start C
win=$winC
sleep 1
click C 480 480 # Play online
sleep 0.5
click C 480 405 # Join room
copyToClipboard "http://127.0.0.1:$port/#room=$room"
keys C ctrl+v
sleep 0.5
keys C Return
for _ in $(seq 100); do
    [ "$(setting C online.room)" = "$room" ] && break
    sleep 0.1
done
[ "$(setting C online.room)" = "$room" ] || fail "game C did not join room $room by a pasted link: $(cat "$work/C.err")"
[ "$(setting C online.seat)" = 2 ] || fail "game C holds seat $(setting C online.seat), not 2"
keys C Escape Escape # asks, then leaves
for _ in $(seq 100); do
    [ -z "$(setting C online.room)" ] && [ "$(roomMatch "$work/rooms.db")" = "0 lobby 2" ] && break
    sleep 0.1
done
[ "$(roomMatch "$work/rooms.db")" = "0 lobby 2" ] || fail "game C did not leave: $(roomMatch "$work/rooms.db")"
kill -9 "$gameC"
wait "$gameC" 2>/dev/null
gameC=""

win=$winA
click A 480 480 # Start
# play UNTIL_A UNTIL_B: keys to both games until seat 0 made UNTIL_A moves
# and seat 1 UNTIL_B.
play() {
    for _ in $(seq 60); do
        [ "$(moves 0)" -ge "$1" ] && [ "$(moves 1)" -ge "$2" ] && return 0
        keys A Tab Return Tab Return
        keys B Tab Return Tab Return
        sleep 0.3
    done
    return 1
}
play 2 2 || fail "the people did not move: seat 0 $(moves 0) moves, seat 1 $(moves 1)"

# The server killed and started again on its port, with its rooms: both
# games come back by themselves and play on.
kill -9 "$server"
wait "$server" 2>/dev/null
startServer "$port"
play $(($(moves 0) + 1)) $(($(moves 1) + 1)) ||
    fail "no moves after the server's restart: seat 0 $(moves 0), seat 1 $(moves 1): $(cat "$work/A.err")"

# B killed in the middle of the match, and started again with nothing.
kill -9 "$gameB"
wait "$gameB" 2>/dev/null
gameB=""
sleep 1
start B
win=$winB
moved=$(moves 1)
play 0 $((moved + 1)) || fail "game B started again did not move for its seat: $(cat "$work/B.err")"
echo "ok: room $room, seat 0 made $(moves 0) moves, seat 1 $(moves 1)"
