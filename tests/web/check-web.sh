#!/bin/sh
# Checks the web build (run by .ci/run after the README's test command):
#   1. builds dist/web with scripts/build-web.sh;
#   2. the simulator built with emcc and run under node prints the same
#      traces, byte for byte, as the native one for the same arguments;
#   3. serves dist/web with python3 -m http.server on a port the kernel picks and
#      runs the browser tests of tests/web (node's test runner,
#      puppeteer-core, Debian's headless chromium with its software WebGL);
#      the offline tests serve dist/web, or copies of it, with servers of
#      their own that they stop; the transport's test serves its probe
#      (build-web/game/transport-probe) with a vantrel-server of its own
#      (build-web/native's).
# Installs what is missing first.
# Every temporary file and folder (node's, npm's and chromium's profiles
# too: they get TMPDIR inside its own) and every process it started goes
# on any exit, Ctrl-C or a kill included.
# Usage: sh tests/web/check-web.sh
set -e
cd "$(dirname "$0")/../.."
root=$(pwd)
fail() { echo "check-web: $*" >&2; exit 1; }

. scripts/lib/cleanup-on-exit.sh
cleanupOnExit check-web
work=$(tempFolder) || fail "cannot make a temporary folder"
removeOnExit "$work"
# The steps' own temporary files go into ours too: os.tmpdir() in node.
mkdir "$work/tmp"
TMPDIR=$work/tmp
export TMPDIR
server=""
atExit '[ -n "$server" ] && kill "$server" 2>/dev/null'

# In the foreground: sudo may have to ask for a password. The build then
# finds nothing missing.
scripts/lib/install-deps.sh scripts/packages/web.txt scripts/packages/web-test.txt scripts/packages/server.txt
for tool in node npm chromium g++; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
done
runStep sh scripts/build-web.sh || fail "the web build failed (see above)"

# Same rules, same numbers: the native simulator against the emcc one.
# (inLog LOG COMMAND..., for runStep only: becomes COMMAND, its output in LOG.)
inLog() { log=$1; shift; exec "$@" >"$log" 2>&1; }
runStep inLog "$work/native.log" cmake -S . -B build-web/native -DCMAKE_BUILD_TYPE=Release -DVANTREL_GRAPHICS=OFF \
    -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF ||
    { cat "$work/native.log" >&2; fail "configuring the native simulator failed"; }
runStep inLog "$work/native.log" cmake --build build-web/native -j "$(nproc)" --target vantrel-sim vantrel-server ||
    { cat "$work/native.log" >&2; fail "building the native simulator and vantrel-server failed"; }
# node 20's own fetch would make emcc's loader fetch the .wasm as a URL.
websim() { node --no-experimental-fetch build-web/game/vantrel-sim.js "$@"; }
same=0
# The strong computer too: its own generator and its whole-number play-outs
# replay move for move under node.
for args in "" "--matches 3 --menu-frames 7" "--matches 40 --menu-frames 1234 --check" \
            "--matches 2 --menu-frames 4294967295" "--matches 200" "--matches x" \
            "--seats strong,standard,strong --matches 3 --check"; do
    set +e
    build-web/native/vantrel-sim $args >"$work/native.out" 2>"$work/native.err"
    native=$?
    websim $args >"$work/web.out" 2>"$work/web.err"
    web=$?
    set -e
    [ "$native" -eq "$web" ] || fail "vantrel-sim $args: exit status $native natively, $web under node"
    cmp -s "$work/native.out" "$work/web.out" ||
        { diff "$work/native.out" "$work/web.out" | head -n 5 >&2; fail "vantrel-sim $args: the traces differ"; }
    cmp -s "$work/native.err" "$work/web.err" || fail "vantrel-sim $args: the error output differs"
    echo "check-web: vantrel-sim $args: the same $(wc -l <"$work/native.out") lines and status $native under node"
    same=$((same + 1))
done
echo "check-web: $same simulator runs compared, all identical"

# The page's transport alone, in a page of its own beside the game's build
# (emcc's JavaScript tools need Debian's node modules, as in build-web.sh).
runStep inLog "$work/probe.log" env NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} \
    cmake --build build-web/game -j "$(nproc)" --target vantrel-transport-probe ||
    { cat "$work/probe.log" >&2; fail "building the transport's probe failed"; }

# The browser tests, against the page as a web server hands it out.
npmCi() { cd tests/web && exec npm ci --no-audit --no-fund --loglevel=error; }
runStep npmCi || fail "npm ci in tests/web failed"
. scripts/lib/web-server.sh
if ! startWebServer dist/web "$work/server.log"; then
    server=$webServer
    fail "no web server for dist/web"
fi
server=$webServer
url=$webUrl
cd tests/web
runStep env VANTREL_WEB_URL="$url" VANTREL_SERVER_PROGRAM="$root/build-web/native/vantrel-server" \
    VANTREL_TRANSPORT_PROBE="$root/build-web/game/transport-probe" node --test ||
    fail "the browser tests failed (see above)"
