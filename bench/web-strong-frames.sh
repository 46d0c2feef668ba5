#!/bin/sh
# The game's work per frame in the web page while the computer plays, in
# headless chromium with the CPU throttled 4 times (a middling phone): a
# single-player match against two strong computers, then one against two
# standard ones, player 1 moving by the keys whenever its turn comes; for
# the frames of the computers' turns, side by side for the two computers,
# the median, 99th percentile and worst time, and how many took over
# 20 ms, of one pass of the game's loop (the browser's drawing after it is
# not counted) and of the same pass less the match screen's drawing calls
# (which the game marks: platform.h, markFrameDrawing), the game's own
# work (tests/web/strong_frames.mjs). Builds dist/web first
# (scripts/build-web.sh), serves it with python's http.server and needs
# tests/web's packages (check-web.sh installs them).
# VANTREL_THROTTLE sets the CPU slow-down (default 4), VANTREL_TURNS the
# turns of player 1 against each computer (default 12).
# Usage: sh bench/web-strong-frames.sh
set -e
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh scripts/packages/web-test.txt
sh scripts/build-web.sh >/dev/null
[ -d tests/web/node_modules ] || (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

. scripts/lib/web-server.sh
served=$(mktemp)
webServer=""
trap 'kill $webServer 2>/dev/null || true; rm -f "$served"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
startWebServer dist/web "$served" || exit 1
cd tests/web
# In the background, so that a signal stops it at once (the EXIT trap).
VANTREL_WEB_URL=$webUrl THROTTLE=${VANTREL_THROTTLE:-4} TURNS=${VANTREL_TURNS:-12} node strong_frames.mjs &
figures=$!
trap 'kill $figures $webServer 2>/dev/null || true; rm -f "$served"' EXIT
wait $figures
