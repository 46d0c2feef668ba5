# Shell functions for the tests that run the real game under a display:
# start it, find its window, wait for it to end, read its standard error.
# Sourced by the tests that play the real game (tests/hardening, tests/app):
#
#   . scripts/lib/game-window.sh
#   startGame BINARY STDERR_FILE ARGS...
#                         starts the game in the background; sets game
#                         (its process id). The game keeps a match in
#                         progress in its data folder and opens in it next
#                         time: each game started gets a new, empty data
#                         folder (XDG_DATA_HOME) under the script's $work,
#                         as on a first start, or the folder named in
#                         gameDataHome when the script sets it; its
#                         settings file goes in config/ there
#                         (XDG_CONFIG_HOME), never the person's
#   findGameWindow SECONDS
#                         sets gameWindow to the window whose caption is
#                         the game's ("Vantrel <version> - ..."); false when
#                         none within SECONDS or the game ended first
#   waitGameEnd SECONDS   waits for the game to end and sets gameStatus (its
#                         exit status, or 124 when it outlived the wait and
#                         was killed); clears game
#   stopGame              kills the game if it still runs (for the cleanup
#                         at exit: atExit stopGame); clears game
#   sanitizerReport FILE  true when FILE holds a sanitizer's report
#   playInstalledGame LAUNCHER PROBE FOLDER
#                         plays an installed game's launcher (see below)
#
# Sourcing it exports ASAN_OPTIONS and UBSAN_OPTIONS (below) for the game.
# The script that sources it sends keys and clicks to the game's window:
# it calls requirePrivateDisplay first (scripts/lib/private-display.sh).
# It sources scripts/lib/cleanup-on-exit.sh as well (playInstalledGame
# waits for the probe through runStep) and stops the game at exit:
#
#   cleanupOnExit NAME; atExit stopGame

# Leaks are looked for when the game ends, as everywhere in the sanitizer
# build: what the GL driver and the window system keep is suppressed by
# their libraries' names (tests/sanitizer). Every report stops the game,
# with the report on stderr.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

game=""
gameWindow=""
gameStatus=""

# startGame BINARY STDERR_FILE ARGS...: starts the game in the background.
# Its own variables are named startGame* so that a caller's (the data
# folder of a test's cases, say) are left alone.
startGame() {
    startGameBinary=$1
    startGameErr=$2
    shift 2
    startGameData=${gameDataHome:-}
    [ -n "$startGameData" ] ||
        startGameData=$(mktemp -d "${work:-${TMPDIR:-/tmp}}/game-data.XXXXXX") || return 1
    # Its settings (the sound, the computer) beside it, never the person's.
    XDG_DATA_HOME=$startGameData XDG_CONFIG_HOME=$startGameData/config "$startGameBinary" "$@" 2>"$startGameErr" &
    game=$!
}

# findGameWindow SECONDS: sets gameWindow to the game's window once its
# caption ("Vantrel", then the version) is set, which start-up does after
# loading pictures and font.
findGameWindow() {
    gameWindow=""
    tries=$(($1 * 10))
    while [ -z "$gameWindow" ] && [ "$tries" -gt 0 ]; do
        gameWindow=$(xdotool search --name '^Vantrel [0-9]' 2>/dev/null | head -n 1)
        if [ -z "$gameWindow" ]; then
            kill -0 "$game" 2>/dev/null || return 1
            sleep 0.1
        fi
        tries=$((tries - 1))
    done
    [ -n "$gameWindow" ]
}

# waitGameEnd SECONDS: waits for the game to end and sets gameStatus; the
# game is killed (status 124) when it outlives the wait.
waitGameEnd() {
    tries=$(($1 * 10))
    while kill -0 "$game" 2>/dev/null && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    if kill -0 "$game" 2>/dev/null; then
        kill -9 "$game" 2>/dev/null
        wait "$game" 2>/dev/null
        gameStatus=124
    else
        wait "$game"
        gameStatus=$?
    fi
    game=""
}

# stopGame: kills the game if it still runs.
stopGame() {
    if [ -n "$game" ]; then
        kill -9 "$game" 2>/dev/null
        wait "$game" 2>/dev/null
        game=""
    fi
}

# sanitizerReport FILE: true when FILE holds a sanitizer's report.
sanitizerReport() {
    grep -Eq 'Sanitizer|runtime error:' "$1"
}

# playInstalledGame LAUNCHER PROBE FOLDER: starts an installed game's
# launcher from FOLDER (somewhere without a data/ of its own) in a window.
# The game must find its pictures: the menu comes up, answers the pointer
# and shows the board picture. Escape must then end it with status 0.
# Returns 1 with a line on what went wrong otherwise; the game's standard
# error is in FOLDER/stderr.
playInstalledGame() {
    installedProbe=$2
    installedFolder=$3
    cd "$installedFolder" || { echo "no folder $installedFolder"; return 1; }
    startGame "$1" "$installedFolder/stderr" --window
    cd "$OLDPWD" || return 1
    findGameWindow 60 || { echo "no game window within 60 s"; return 1; }
    runStep "$installedProbe" menu-responds "$gameWindow" 60 || { echo "the menu did not come up within 60 s"; return 1; }
    # The menu's background is the board picture, darkened: grass is green
    # there. Without the pictures it would be a plain grey.
    for spot in "150 450" "30 600"; do
        set -- $("$installedProbe" pixel "$gameWindow" $spot)
        [ "$2" -gt $(($1 + 15)) ] && [ "$2" -gt $(($3 + 15)) ] || { echo "no board picture at ($spot): $*"; return 1; }
    done
    xdotool key Escape
    waitGameEnd 30
    [ "$gameStatus" != 124 ] || { echo "the game did not end within 30 s of Escape"; return 1; }
    [ "$gameStatus" = 0 ] || { echo "the game ended with status $gameStatus"; return 1; }
}
