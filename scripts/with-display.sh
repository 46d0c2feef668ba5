#!/bin/sh
# Runs a command on an X display of its own: a private Xvfb with Mesa's
# software renderer, started for the command and stopped after it. The
# tests type keys and click into their windows; on a private server that
# can never reach a window of the person's desktop, so DISPLAY (and
# WAYLAND_DISPLAY) are not used even when they are set.
#
#   scripts/with-display.sh COMMAND [ARGUMENT...]
#
# VANTREL_TEST_DISPLAY=:N runs the command on display :N instead, chosen
# on purpose (a nested Xephyr to watch the tests, say); nothing is started
# then. VANTREL_TEST_DISPLAY_WAIT is how many seconds to wait for the
# display to answer (default 30). Either way the command gets
# VANTREL_PRIVATE_DISPLAY set to its DISPLAY: the tests that type and
# click refuse to run on any other display.
#
# The exit status is the command's; 2, with a line on standard error,
# when the display does not come up; 128 + the signal's number when
# interrupted (INT, TERM, HUP), which stops the command as well.
#
# Xvfb picks a free display number itself (-displayfd), so several runs
# side by side never share or fight over one. -noreset keeps the server up
# between clients, so the next window of a test never meets a server in
# the middle of a reset. The command runs in a process group of its own,
# so that an interruption stops all of it, the tests' own programs too.

me="with-display.sh"
limit=${VANTREL_TEST_DISPLAY_WAIT:-30}
case $limit in
    '' | *[!0-9]* | 0)
        echo "$me: VANTREL_TEST_DISPLAY_WAIT=$limit is not a number of seconds" >&2
        exit 2
        ;;
esac
if [ $# -eq 0 ]; then
    echo "usage: $me COMMAND [ARGUMENT...]" >&2
    exit 2
fi

work=""
xvfb=""
command=""

# waitUntil SECONDS CHECK...: runs CHECK every 0.1 s until it succeeds or
# SECONDS have gone by; false then.
waitUntil() {
    tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

gone() { ! kill -0 "$1" 2>/dev/null; }

# stopProcess PID [GROUP]: TERM, up to 5 s for it to end, then KILL. With
# GROUP the whole process group PID leads.
stopProcess() {
    target=$1
    [ -n "${2:-}" ] && target="-$1"
    kill -TERM "$target" 2>/dev/null || kill -TERM "$1" 2>/dev/null
    if ! waitUntil 5 gone "$1"; then
        echo "$me: $1 did not end 5 s after TERM; killing it" >&2
        kill -KILL "$target" 2>/dev/null || kill -KILL "$1" 2>/dev/null
    fi
    wait "$1" 2>/dev/null
}

cleanUp() {
    if [ -n "$command" ]; then
        stopProcess "$command" group
        command=""
    fi
    if [ -n "$xvfb" ]; then
        stopProcess "$xvfb"
        xvfb=""
    fi
    if [ -n "$work" ]; then
        rm -rf "$work"
        work=""
    fi
}
trap 'status=$?; cleanUp; exit $status' EXIT
trap 'cleanUp; trap - EXIT; exit 129' HUP
trap 'cleanUp; trap - EXIT; exit 130' INT
trap 'cleanUp; trap - EXIT; exit 143' TERM

fail() {
    echo "$me: $*" >&2
    if [ -s "$work/xvfb.log" ]; then
        echo "$me: Xvfb said:" >&2
        tail -n 20 "$work/xvfb.log" >&2
    fi
    exit 2
}

for tool in Xvfb xdpyinfo setsid; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "$me: $tool is missing (Debian: xvfb, x11-utils; sh scripts/test.sh installs them)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-display.XXXXXX") || exit 2
answers() { xdpyinfo -display "$1" >/dev/null 2>&1; }
if [ -n "${VANTREL_TEST_DISPLAY:-}" ]; then
    display=$VANTREL_TEST_DISPLAY
    waitUntil "$limit" answers "$display" ||
        fail "the display chosen in VANTREL_TEST_DISPLAY ($display) did not answer within $limit s"
else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$work/number" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    reported() { [ -s "$work/number" ] || gone "$xvfb"; }
    waitUntil "$limit" reported || fail "Xvfb did not report a display number within $limit s"
    gone "$xvfb" && fail "Xvfb ended before it reported a display number"
    display=":$(cat "$work/number")"
    case $display in
        :*[!0-9]* | :) fail "Xvfb reported '$display', not a display number" ;;
    esac
    waitUntil "$limit" answers "$display" || fail "the private Xvfb on $display did not answer xdpyinfo within $limit s"
fi

# SDL takes X11 whenever DISPLAY is set; WAYLAND_DISPLAY goes all the same.
# SDL_VIDEODRIVER is left alone: the Windows check's SDL under wine has no
# driver called x11. VANTREL_PRIVATE_DISPLAY tells the tests that send keys
# and clicks that this display is theirs to send them to
# (scripts/lib/private-display.sh).
export DISPLAY="$display"
export VANTREL_PRIVATE_DISPLAY="$display"
unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1

# In the background, so that a signal to this script is handled at once;
# standard input stays the caller's (when it has one).
if (true <&0) 2>/dev/null; then exec 3<&0; else exec 3</dev/null; fi
setsid "$@" 0<&3 3<&- &
command=$!
exec 3<&-
wait "$command"
status=$?
command=""
exit $status
