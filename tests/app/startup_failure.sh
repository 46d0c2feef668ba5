#!/bin/sh
# Started where no window system can be reached, the game writes exactly one
# line on standard error naming what failed, nothing on standard output,
# and ends with status 0. Both the window and the full screen are tried.
# Usage: startup_failure.sh path/to/vantrel
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A kill or Ctrl-C ends the script (and so runs the cleanup above).
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
failed=0
for args in --window ""; do
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$bin" $args >"$work/out" 2>"$work/err"
    status=$?
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 0 ]; then
        echo "args '$args': exit status $status, expected 0"; failed=1
    fi
    if [ -s "$work/out" ]; then
        echo "args '$args': unexpected standard output:"; cat "$work/out"; failed=1
    fi
    if [ "$lines" -ne 1 ] || ! grep -Eq '^Video (initialization|mode set) failed: .+$' "$work/err"; then
        echo "args '$args': expected one failure line on standard error, got:"; cat "$work/err"; failed=1
    fi
done
exit $failed
