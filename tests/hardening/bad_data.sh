#!/bin/sh
# Starts the game once for every broken data folder that bad_data_cases
# makes (pictures missing, empty, cut short, not pictures at all, one pixel
# thick, 4096 x 4096, a folder or a FIFO; the font missing or a FIFO, cut
# inside each block, with negative and huge block sizes, a 300-character
# page name, page names leading out of data/, a page that is a folder or a
# FIFO, 1 MiB of page names, glyphs on page 200, no glyphs). Every time the
# menu must come up and answer the pointer, Escape must end the game with
# status 0, and standard error must hold no sanitizer report. All cases
# run; the failures are listed at the end. Runs on the private display of
# scripts/with-display.sh only; the game and the temporary folders go on
# any exit, a kill included.
# Usage: bad_data.sh vantrel bad_data_cases window_probe data_dir [CASE...]
bin=$(readlink -f "$1")
maker=$(readlink -f "$2")
probe=$(readlink -f "$3")
data=$(readlink -f "$4")
shift 4
lib="$(dirname "$0")/../../scripts/lib"
. "$lib/private-display.sh"
requirePrivateDisplay bad_data.sh
. "$lib/game-window.sh"
. "$lib/cleanup-on-exit.sh"

cleanupOnExit bad_data.sh
work=$(tempFolder) || exit 1
removeOnExit "$work"
atExit stopGame

cases=${*:-$("$maker" --list)}
failures=""
for name in $cases; do
    dir="$work/$name"
    mkdir -p "$dir"
    cp -R "$data" "$dir/data"
    "$maker" "$name" "$dir/data" || { failures="$failures $name(maker)"; continue; }

    started=$(date +%s)
    cd "$dir" && startGame "$bin" "$dir/stderr" --window
    cd "$work"
    problem=""
    if ! findGameWindow 90; then
        problem="no menu window within 90 s"
    elif ! runStep "$probe" menu-responds "$gameWindow" 60; then
        problem="the menu did not answer the pointer within 60 s"
    else
        xdotool key Escape
    fi
    # After a failure the game gets a moment to finish its report.
    if [ -n "$problem" ]; then waitGameEnd 5; else waitGameEnd 30; fi
    if [ "$gameStatus" = 124 ]; then
        [ -z "$problem" ] && problem="the game did not end within 30 s of Escape"
    elif [ "$gameStatus" != 0 ]; then
        problem="${problem:+$problem; }exit status $gameStatus"
    fi
    sanitizerReport "$dir/stderr" && problem="${problem:+$problem; }sanitizer report"
    if [ -n "$problem" ]; then
        echo "FAILED $name: $problem"
        sed -n 1,40p "$dir/stderr"
        failures="$failures $name"
    else
        echo "ok $name ($(($(date +%s) - started)) s)"
    fi
    rm -rf "$dir"
done
[ -z "$failures" ] || { echo "failed cases:$failures"; exit 1; }
echo "every broken data folder brought up the menu"
