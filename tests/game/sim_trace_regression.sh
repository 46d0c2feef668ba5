#!/bin/sh
# vantrel-sim still plays the matches it always has: one match's trace
# against the stored text, and long runs against their stored sums.
sim="$1"
dir=$(dirname "$0")
fail=0

"$sim" | diff -u "$dir/sim_one_match.trace" - || { echo "FAIL: one match's trace differs"; fail=1; }

grep -v '^#' "$dir/sim_traces.sha256" | while read -r sum args; do
    got=$("$sim" $args | grep -v -E '^(matches per second|moves per second|wall time) ' | sha256sum | cut -d' ' -f1)
    [ "$got" = "$sum" ] || { echo "FAIL: vantrel-sim $args: sha256 $got, expected $sum"; exit 1; }
done || fail=1

[ "$fail" -eq 0 ] && echo "ok"
exit "$fail"
