#!/bin/sh
# Figures of the web build: every file a player downloads, raw and gzipped
# (goal: .js + .wasm under 120 KB gzipped), what the .data holds; then, in
# headless chromium against python's http.server (bench/serve_counted.py,
# which counts what it sends; it does not compress): the first frame of
# first visits over loopback (goal: under 1 s), the requests and bytes of
# one first visit until the service worker has stored the files, first
# visits over a 10 Mbit/s link with a 40 ms round trip (goal: under 2 s,
# median) and repeat visits over it answered by the service worker (goal:
# under 1 s). Builds dist/web first (scripts/build-web.sh) and needs
# tests/web's packages (check-web.sh installs them).
# VANTREL_FIGURES_RUNS sets the number of loads of each kind (default 7).
# With --server vantrel the page is served by vantrel-server instead
# (built in build-server/ by scripts/lib/build-server.sh), which sends the
# build's .gz files to browsers that accept gzip and counts what it sends
# in the same way (--access-log).
# Usage: sh bench/web-figures.sh [--server python|vantrel]
set -e
cd "$(dirname "$0")/.."
server=python
case "$1 $2" in
    " ") ;;
    "--server python" | "--server vantrel") server=$2 ;;
    *) echo "usage: sh bench/web-figures.sh [--server python|vantrel]" >&2; exit 2 ;;
esac
scripts/lib/install-deps.sh scripts/packages/web-test.txt
sh scripts/build-web.sh >/dev/null
if [ "$server" = vantrel ]; then
    scripts/lib/build-server.sh >/dev/null
fi
[ -d tests/web/node_modules ] || (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

gz() { gzip -9c "$1" | wc -c; }
kb() { awk -v b="$1" 'BEGIN { printf "%.1f KB", b / 1024 }'; }
echo "file                   raw          gzip -9"
total=0
for f in index.html offline.js vantrel.js vantrel.wasm vantrel.data sw.js manifest.webmanifest \
         icons/vantrel-192.png icons/vantrel-512.png; do
    printf '%-22s %-12s %s\n' "$f" "$(kb "$(wc -c <"dist/web/$f")")" "$(kb "$(gz "dist/web/$f")")"
    total=$((total + $(wc -c <"dist/web/$f")))
done
echo "all files: $(kb $total)"
code=$(( $(gz dist/web/vantrel.js) + $(gz dist/web/vantrel.wasm) ))
echo ".js + .wasm gzipped: $(kb $code) (goal: under 120 KB)"
echo "vantrel.data holds data/ whole: $(ls data | wc -l) files, $(kb "$(cat data/*.png | wc -c)") of PNG" \
     "(board.png alone $(kb "$(wc -c <data/board.png)")), the font and its licence"

. scripts/lib/web-server.sh
served=$(mktemp)
webServer=""
trap 'kill $webServer 2>/dev/null || true; rm -f "$served"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
if [ "$server" = vantrel ]; then
    startVantrelServer dist/web "$served" build-server/vantrel-server || exit 1
else
    startWebServer dist/web "$served" bench/serve_counted.py || exit 1
fi
echo "served by: $server"
cd tests/web
# In the background, so that a signal stops it at once (the EXIT trap).
VANTREL_WEB_URL=$webUrl VANTREL_SERVED_LOG=$served RUNS=${VANTREL_FIGURES_RUNS:-7} node first_frame.mjs &
figures=$!
trap 'kill $figures $webServer 2>/dev/null || true; rm -f "$served"' EXIT
wait $figures
