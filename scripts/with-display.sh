#!/bin/sh
# Runs a command with an X display. Without one, starts Xvfb on a free
# display number with Mesa's software renderer and stops it afterwards.
# -noreset keeps the server up between clients, so the next window of a
# test never meets a server in the middle of a reset.
export LIBGL_ALWAYS_SOFTWARE=1
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$n"
tries=0
until xdpyinfo >/dev/null 2>&1 || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
status=0
"$@" || status=$?
kill $xvfb 2>/dev/null || true
wait $xvfb 2>/dev/null || true
exit $status
