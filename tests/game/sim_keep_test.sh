#!/bin/sh
# vantrel-sim stopped and gone on from its kept record gives the trace of
# the run played through, byte for byte: the record holds everything the
# rest of the run depends on.
#   - in one process, the live match wiped and read back from its record
#     after every deal, move and pass (--reload-every-move), 300 matches
#     with every move checked (--check);
#   - across processes (--save, --stop-after, --load): the first matches
#     stopped after every single deal, move and pass, then a longer run
#     stopped every 37;
#   - records the simulator must refuse, and --load with run options.
# Usage: sim_keep_test.sh path/to/vantrel-sim
sim="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "FAIL: $*"; exit 1; }

"$sim" --matches 300 --menu-frames 7 >"$work/through" || fail "the run played through"
"$sim" --matches 300 --menu-frames 7 --reload-every-move --check >"$work/reloaded" || fail "the reloading run"
cmp -s "$work/through" "$work/reloaded" || fail "reloaded after every move, the trace differs"

# goOn STEP MATCHES: runs in steps of STEP events, each process going on
# from the last one's record, until the run is over; the traces joined.
goOn() {
    rm -f "$work/run" "$work/joined"
    "$sim" --matches "$2" --menu-frames 7 --save "$work/run" --stop-after "$1" >"$work/joined" || fail "the first step"
    steps=1
    while :; do
        cp "$work/run" "$work/last"
        "$sim" --load "$work/run" --save "$work/run" --stop-after "$1" --check >>"$work/joined" ||
            fail "step $steps from: $(cut -c 1-80 "$work/last")"
        cmp -s "$work/run" "$work/last" && break # nothing left to play
        steps=$((steps + 1))
        [ "$steps" -lt 100000 ] || fail "the run does not end"
    done
}
goOn 1 2
"$sim" --matches 2 --menu-frames 7 | cmp -s - "$work/joined" ||
    fail "stopped at every move of 2 matches ($steps processes), the trace differs"
goOn 37 40
"$sim" --matches 40 --menu-frames 7 | cmp -s - "$work/joined" ||
    fail "stopped every 37 events of 40 matches ($steps processes), the trace differs"

# Records to refuse: status 1, one line naming the file and the reason,
# nothing played.
"$sim" --matches 1 --save "$work/run" --stop-after 20 >/dev/null || fail "a short run"
good=$(cat "$work/run")
refuse() {
    printf '%s' "$2" >"$work/bad"
    out=$("$sim" --load "$work/bad" 2>"$work/err")
    status=$?
    [ "$status" -eq 1 ] || fail "$1: status $status"
    [ -z "$out" ] || fail "$1: played on"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "$work/bad.*$3" "$work/err" || fail "$1: $(cat "$work/err")"
}
refuse "cut short" "$(printf '%s' "$good" | head -c 3000)" "not two whole lines"
refuse "another format" "$(printf '%s\n' "$good" | sed '1s/^vantrel-sim-run 1 /vantrel-sim-run 2 /')
" "another format"
refuse "a damaged match" "$(printf '%s\n' "$good" | sed '2s/ ff3fff7f / ff3fff7g /')
" "a colour is malformed"
refuse "two cars on one node" "$(printf '%s\n' "$good" | awk 'NR == 2 { $70 = $25 } { print }')
" "two cars stand on one node"
refuse "a match past the run" "$(printf '%s\n' "$good" | awk 'NR == 1 { $5 = $4 } { print }')
" "damaged"
out=$("$sim" --load "$work/run" --matches 3 2>"$work/err")
[ $? -eq 2 ] && [ -z "$out" ] || fail "--load with --matches was not refused"
echo "ok"
