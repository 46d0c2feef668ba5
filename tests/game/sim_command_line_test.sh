#!/bin/sh
# vantrel-sim as other tools call it: the trace on standard output, and
# for bad arguments exit status 2, nothing on standard output, one error
# line and the usage on standard error.
sim="$1"
err=$(mktemp)
trap 'rm -f "$err"' EXIT
# A kill or Ctrl-C ends the script (and so runs the cleanup above).
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "FAIL: $*"; exit 1; }

for args in "--bogus" "--matches" "--matches x" "--matches -1" "--menu-frames 4294967296" "7" \
            "--save" "--load" "--stop-after x" "--load run --matches 2" "--menu-frames=3 --load run"; do
    out=$("$sim" $args 2>"$err")
    status=$?
    [ "$status" -eq 2 ] || fail "'$args' exited with $status"
    [ -z "$out" ] || fail "'$args' wrote to standard output"
    head -n 1 "$err" | grep -q '^vantrel-sim: ' || fail "'$args': no error line"
    sed -n 2p "$err" | grep -q '^usage: vantrel-sim' || fail "'$args': no usage"
done

out=$("$sim" --matches 2 --menu-frames 3) || fail "trace run failed"
[ "$(printf '%s\n' "$out" | grep -c '^deck [012]\( [1-6]\)\{35\}$')" -eq 6 ] || fail "deck lines"
[ "$(printf '%s\n' "$out" | grep -c '^end [0-3]$')" -eq 2 ] || fail "end lines"
printf '%s\n' "$out" | grep -v -q -E '^(deck|move [0-2] [0-2] [1-6]( -?[0-9]+){2} -?[0-3] [01]|pass [0-2]|end [0-3])' &&
    fail "unexpected trace line"
printf '%s\n' "$out" | tail -n 1 | grep -q '^end ' || fail "trace does not end with end"

# The first deal of a run, worked out from the reference MT19937 sequence
# of seed 5489 (the rules' shuffle: 105 swaps a seat, a drawn before b),
# without and after three menu frames (three draws discarded).
[ "$("$sim" | head -n 1)" = "deck 0 5 5 3 5 6 1 1 2 6 6 4 2 3 2 5 6 3 5 5 2 6 4 2 4 3 1 3 4 2 4 4 1 3 1 1" ] ||
    fail "the first deal of a run"
[ "$(printf '%s\n' "$out" | sed -n 3p)" = "deck 2 6 1 1 2 6 5 5 1 5 3 5 2 1 4 1 2 3 6 4 4 3 4 3 5 2 6 3 5 1 2 3 4 4 6 2" ] ||
    fail "the first deal after three menu frames"

# One process with two matches continues the generator like two runs cannot.
again=$("$sim" --matches 2 --menu-frames 3)
[ "$out" = "$again" ] || fail "the trace is not repeatable"

"$sim" --summary --matches 3 | grep -q '^matches played  *3$' || fail "summary"
"$sim" --help | grep -q '^usage: vantrel-sim' || fail "help"
echo "ok"
