#!/bin/sh
# Figures of the web build: the sizes of vantrel.js, vantrel.wasm and
# vantrel.data, raw and gzipped (goal: .js + .wasm under 120 KB gzipped),
# what the .data holds, and the time from the start of the page's load to
# its first frame in headless chromium, best of several loads without the
# browser's cache (goal: under 1 s). Builds dist/web first
# (scripts/build-web.sh) and needs tests/web's packages (check-web.sh
# installs them). VANTREL_FIGURES_RUNS sets the number of loads (default 7).
# Usage: sh bench/web-figures.sh
set -e
cd "$(dirname "$0")/.."
sh scripts/build-web.sh >/dev/null
[ -d tests/web/node_modules ] || (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

gz() { gzip -9c "$1" | wc -c; }
kb() { awk -v b="$1" 'BEGIN { printf "%.1f KB", b / 1024 }'; }
echo "file            raw          gzip -9"
for f in vantrel.js vantrel.wasm vantrel.data index.html; do
    printf '%-15s %-12s %s\n' "$f" "$(kb "$(wc -c <"dist/web/$f")")" "$(kb "$(gz "dist/web/$f")")"
done
code=$(( $(gz dist/web/vantrel.js) + $(gz dist/web/vantrel.wasm) ))
echo ".js + .wasm gzipped: $(kb $code) (goal: under 120 KB)"
echo "vantrel.data holds data/ whole: $(ls data | wc -l) files, $(kb "$(cat data/*.png | wc -c)") of PNG" \
     "(board.png alone $(kb "$(wc -c <data/board.png)")), the font and its licence"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory dist/web >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
until python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/', timeout=2)" 2>/dev/null; do
    sleep 0.2
done
cd tests/web
VANTREL_WEB_URL=http://127.0.0.1:$port/ RUNS=${VANTREL_FIGURES_RUNS:-7} node first_frame.mjs
