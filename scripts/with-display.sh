#!/bin/sh
# Runs a command with an X display. Without one, starts Xvfb with Mesa's
# software renderer and stops it afterwards. Xvfb picks a free display
# number itself (-displayfd), so several runs side by side never share or
# fight over one. -noreset keeps the server up between clients, so the
# next window of a test never meets a server in the middle of a reset.
export LIBGL_ALWAYS_SOFTWARE=1
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
tries=0
until [ -s "$number" ] || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
export DISPLAY=":$(cat "$number")"
rm -f "$number"
tries=0
until xdpyinfo >/dev/null 2>&1 || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
status=0
"$@" || status=$?
kill $xvfb 2>/dev/null || true
wait $xvfb 2>/dev/null || true
exit $status
