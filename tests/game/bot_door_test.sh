#!/bin/sh
# The bot door's bad answers: a program seat that answers wrongly on its
# first turn of each match (or never) has that fault counted once per
# match in the summary, the standard computer moves for it, and every
# match is played to its end with every move legal (--check).
sim="$1"
bot="$2"
fail() { echo "FAIL: $*"; exit 1; }

# mode | the summary's fault lines for seat 0, as one extended regular
# expression (empty: none). The default time for an answer, 1 s.
while IFS='|' read -r mode expected; do
    out=$("$sim" --seats "program:$bot $mode,standard,strong" --matches 3 --summary --check) ||
        fail "$mode: vantrel-sim failed"
    printf '%s\n' "$out" | grep -q '^matches played  *3$' || fail "$mode: not every match was played"
    faults=$(printf '%s\n' "$out" | grep '^faults seat 0' | sed 's/^faults seat 0  *//')
    printf '%s\n' "$faults" | grep -q -x -E "$expected" || fail "$mode: faults '$faults', expected '$expected'"
    echo "ok: $mode${faults:+ -> $faults}"
done <<'TABLE'
good|
garbage|malformed: 3 moves in 3 matches
huge|huge line: 3 moves in 3 matches
twice|unasked line: 3 moves in 3 matches
stale|stale: 3 moves in 3 matches
unlisted|not listed: 3 moves in 3 matches
hang|late: [1-9][0-9]* moves in 3 matches
exit|exited: [1-9][0-9]* moves in 3 matches
crash|exited: [1-9][0-9]* moves in 3 matches
TABLE

# A program that never answers: every one of its turns is late, the
# matches still end.
out=$("$sim" --seats "program:$bot silent,program:$bot good,standard" --matches 1 --summary --check --bot-timeout 200) ||
    fail "silent: vantrel-sim failed"
printf '%s\n' "$out" | grep -q '^faults seat 0  *late: [1-9][0-9]* moves in 1 matches$' || fail "silent: $out"
printf '%s\n' "$out" | grep -q '^faults seat 1' && fail "silent: the good bot beside it was faulted"

# A command that cannot run is a program that exits at once.
out=$("$sim" --seats "program:/nonexistent/bot,standard,standard" --matches 2 --summary) || fail "no such program"
printf '%s\n' "$out" | grep -q '^faults seat 0  *exited: [1-9][0-9]* moves in 2 matches$' || fail "no such program: $out"
echo "ok"
