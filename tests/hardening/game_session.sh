# Shell functions for the tests that run the real game under a display:
# start it, find its window, wait for it to end, read its standard error.
# Sourced by the scripts next to it.

# Leaks are not looked for: Mesa's and Xlib's own allocations at exit are
# not ours (the same setting as the project's test command). Everything
# else stops the game at the first report, with the report on stderr.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

game=""
gameWindow=""

# startGame BINARY STDERR_FILE ARGS...: starts the game in the background.
startGame() {
    bin=$1
    err=$2
    shift 2
    "$bin" "$@" 2>"$err" &
    game=$!
}

# findGameWindow SECONDS: sets gameWindow to the game's window once its
# caption is set, which start-up does after loading pictures and font.
findGameWindow() {
    gameWindow=""
    tries=$(($1 * 10))
    while [ -z "$gameWindow" ] && [ "$tries" -gt 0 ]; do
        gameWindow=$(xdotool search --name '^Vantrel 1\.0' 2>/dev/null | head -n 1)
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
