# Cleaning up on any exit, for the scripts that make temporary folders or
# start processes: at the end, on a failure, on Ctrl-C, a hang-up or a kill
# (SIGTERM) alike, every process a step started is stopped and every
# temporary folder removed. Sourced:
#
#   . scripts/lib/cleanup-on-exit.sh
#   cleanupOnExit NAME          # once, first: NAME starts the line said when a signal stops the script
#   work=$(tempFolder) || exit 1      # a new folder under TMPDIR (or /tmp)
#   removeOnExit "$work"        # removed at exit, with what is in it
#   atExit 'SHELL CODE'         # run at exit, before the folders go (in the order given)
#   runStep COMMAND...          # runs COMMAND and waits for it: see below
#
# A signal that arrives while the shell waits for a command in the
# foreground is acted on only once that command is done, and nothing stops
# what the command started. runStep runs COMMAND in the background and waits
# for it, so the signal is acted on at once, and at exit COMMAND and every
# process it started (a display server, a game) get SIGTERM, and SIGKILL
# after 10 s. Its standard input is /dev/null: a step that may ask for a
# password (sudo) runs in the foreground instead. Redirect the step's output
# inside the step, not around runStep: the script's own standard error would
# go there too while it waits, and with it the line said when a signal stops
# the script. A function as COMMAND runs in a shell of its own: let it end
# with exec (`toLog() { log=$1; shift; exec "$@" >"$log" 2>&1; }`), so that
# the step is the program itself, whose processes are found at exit even
# when a signal to the whole process group has ended that shell. SIGKILL itself cannot be
# caught: after one, the folders stay in TMPDIR.

cleanupName=""
cleanupFolders=""
cleanupCode=""
cleanupStep=""

cleanupOnExit() {
    cleanupName=$1
    trap cleanupNow EXIT
    trap 'cleanupSignal HUP 129' HUP
    trap 'cleanupSignal INT 130' INT
    trap 'cleanupSignal TERM 143' TERM
}

cleanupSignal() {
    echo "$cleanupName: stopped by SIG$1; cleaning up" >&2
    exit "$2"
}

tempFolder() {
    mktemp -d "${TMPDIR:-/tmp}/vantrel.XXXXXX"
}

removeOnExit() {
    cleanupFolders="$cleanupFolders$1
"
}

atExit() {
    cleanupCode="$cleanupCode$1
"
}

runStep() {
    "$@" &
    cleanupStep=$!
    wait "$cleanupStep" && cleanupStatus=0 || cleanupStatus=$?
    cleanupStep=""
    return "$cleanupStatus"
}

# processTree PID: PID and every process below it, one a line.
processTree() {
    ps -e -o pid= -o ppid= | awk -v top="$1" '
        { parent[$1] = $2 }
        END {
            inTree[top] = 1
            do {
                grew = 0
                for (p in parent)
                    if (!(p in inTree) && (parent[p] in inTree)) { inTree[p] = 1; grew = 1 }
            } while (grew)
            for (p in inTree) print p
        }'
}

stopProcessTree() {
    cleanupTree=$(processTree "$1")
    kill -TERM $cleanupTree 2>/dev/null
    cleanupWaited=0
    while [ "$cleanupWaited" -lt 20 ]; do
        cleanupAlive=""
        for cleanupPid in $cleanupTree; do
            kill -0 "$cleanupPid" 2>/dev/null && cleanupAlive="$cleanupAlive $cleanupPid"
        done
        [ -z "$cleanupAlive" ] && return 0
        sleep 0.5
        cleanupWaited=$((cleanupWaited + 1))
    done
    echo "$cleanupName: killing what did not end within 10 s of SIGTERM:$cleanupAlive" >&2
    kill -KILL $cleanupAlive 2>/dev/null
}

cleanupNow() {
    set +e
    trap - EXIT
    # A second signal while cleaning up does not cut it short.
    trap '' HUP INT TERM
    [ -n "$cleanupStep" ] && stopProcessTree "$cleanupStep"
    [ -n "$cleanupCode" ] && eval "$cleanupCode"
    printf '%s' "$cleanupFolders" | while IFS= read -r cleanupFolder; do
        [ -n "$cleanupFolder" ] && rm -rf "$cleanupFolder"
    done
}
