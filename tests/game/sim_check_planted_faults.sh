#!/bin/sh
# vantrel-sim --check against faults planted in the rules (see
# planted_faults.cpp): each must stop the run with status 1 and a line that
# names the match, the frame and what was wrong; with no fault planted the
# same run passes.
# Usage: sim_check_planted_faults.sh vantrel-sim-planted
sim="$1"
err=$(mktemp)
trap 'rm -f "$err"' EXIT
# A kill or Ctrl-C ends the script (and so runs the cleanup above).
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "FAIL: $*"; exit 1; }

"$sim" --matches 300 --summary --check >/dev/null 2>"$err" || fail "no fault planted, yet: $(cat "$err")"

for planted in "through-a-car:cannot reach" "leader-six:while it leads" \
    "beyond-the-deck:usable deck" "wrong-fill-up:fill-up flag"; do
    fault=${planted%%:*}
    says=${planted#*:}
    VANTREL_PLANTED_FAULT=$fault "$sim" --matches 300 --summary --check >/dev/null 2>"$err"
    status=$?
    [ "$status" -eq 1 ] || fail "$fault: exit status $status"
    grep -q "^vantrel-sim: match [0-9]*, frame [0-9]* ([0-9]* ms): .*$says" "$err" ||
        fail "$fault: $(cat "$err")"
    echo "$fault: $(cat "$err")"
done
echo "ok"
