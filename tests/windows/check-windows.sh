#!/bin/sh
# Checks the Windows build end to end: builds the zip (into a temporary
# folder; the library builds are cached in build-windows/ as usual),
# unpacks it, checks its layout and that every DLL the game or a shipped
# DLL imports is either shipped or Windows' own, then plays it under wine
# on an X display of its own (tests/windows/wine-play.sh). When the play
# fails, its last screenshot is build-windows/check-failure.png. Last, the
# online transport's probe (tests/windows/transport_probe.cpp) runs under
# wine against a room server built for this machine (build-server/, as
# scripts/serve.sh builds it), tests/windows/odd_server.py and openssl's
# TLS server, and the room server behind a TLS proxy whose certificate it
# trusts; and the game itself makes a room on that server and a move in
# it, and joins it again by its link pasted into the join field
# (tests/windows/wine-online.sh).
#
#   sh tests/windows/check-windows.sh
#
# Every temporary folder (the wine prefix among them) and every process it
# started (the display server, wine and the game) goes on any exit, Ctrl-C
# or a kill included.
set -e
cd "$(dirname "$0")/../.."
root=$PWD
fail() {
    echo "check-windows: FAILED: $*" >&2
    exit 1
}
. "$root/scripts/lib/cleanup-on-exit.sh"
cleanupOnExit check-windows
# In the foreground: sudo may have to ask for a password.
scripts/lib/install-deps.sh scripts/packages/windows.txt scripts/packages/windows-test.txt scripts/packages/server.txt
. "$root/scripts/lib/windows-dlls.sh"

tmp=$(tempFolder) || fail "cannot make a temporary folder"
removeOnExit "$tmp"
# The steps' own temporary files go into ours too.
mkdir "$tmp/tmp"
TMPDIR=$tmp/tmp
export TMPDIR

runStep sh scripts/build-windows.sh "$tmp/dist"
# The probe, in the game's build folder; the room server, natively.
gameBuild=${VANTREL_WINDOWS_WORK:-$root/build-windows}/game
runStep cmake --build "$gameBuild" --target vantrel-transport-probe -j "$(nproc)" ||
    fail "building the online transport's probe failed"
runStep sh scripts/lib/build-server.sh || fail "building vantrel-server failed"

echo "== checking the zip"
set -- "$tmp"/dist/*
[ $# -eq 1 ] || fail "the build wrote $# files, not one zip: $*"
zip=$1
. scripts/lib/version.sh
version=$(vantrelVersion) || fail "no version"
[ "$(basename "$zip")" = "vantrel-$version-win64.zip" ] || fail "the zip is named $(basename "$zip")"
mkdir "$tmp/unpacked"
(cd "$tmp/unpacked" && unzip -q "$zip")
[ "$(ls "$tmp/unpacked")" = vantrel ] || fail "the zip does not hold exactly one folder vantrel/"
game=$tmp/unpacked/vantrel

for f in vantrel.exe README.txt licences/vantrel.txt licences/font-bitstream-vera.txt licences/zlib.txt \
    licences/libpng.txt licences/SDL-1.2-LGPL-2.1.txt licences/SDL-1.2-source.txt; do
    [ -s "$game/$f" ] || fail "the zip has no $f"
done
diff -r "$root/data" "$game/data" >/dev/null || fail "the zip's data/ differs from the project's"
x86_64-w64-mingw32-objdump -f "$game/vantrel.exe" | grep -q 'file format pei-x86-64' ||
    fail "vantrel.exe is not a 64-bit Windows program"

# Every import of every program and DLL in the folder is shipped beside it
# or comes with Windows, and every shipped DLL is imported by something.
imported=""
for pe in "$game"/*.exe "$game"/*.dll; do
    [ -f "$pe" ] || continue
    for dll in $(peImports "$pe"); do
        imported="$imported $dll"
        windowsOwnDll "$dll" && continue
        [ -n "$(find "$game" -maxdepth 1 -iname "$dll")" ] ||
            fail "$(basename "$pe") imports $dll, which is neither shipped nor Windows' own"
    done
done
for dll in "$game"/*.dll; do
    [ -f "$dll" ] || continue
    name=$(basename "$dll" | tr 'A-Z' 'a-z')
    case " $imported " in
        *" $name "*) ;;
        *) fail "$name is shipped but nothing imports it" ;;
    esac
done
echo "imports: $(echo $imported | tr ' ' '\n' | sort -u | tr '\n' ' ')"

echo "== playing it under wine"
shot=$root/build-windows/check-failure.png
mkdir -p "$root/build-windows"
rm -f "$shot"
# A display of our own, whatever DISPLAY the caller has.
runStep env -u DISPLAY WINEPREFIX="$tmp/wine" sh scripts/with-display.sh sh tests/windows/wine-play.sh "$game" "$shot" ||
    fail "the game under wine (see above)"
echo "== the online transport under wine, against a room server"
# startServer NAME LOG SED COMMAND...: starts COMMAND, whose first line
# (read by SED) is its address; sets serverUrl, or fails within 10 s.
startServer() {
    name=$1 log=$2 read=$3
    shift 3
    "$@" >"$log" 2>&1 &
    atExit "kill $! 2>/dev/null"
    tries=0
    while serverUrl=$(sed -n "$read" "$log") && [ -z "$serverUrl" ]; do
        kill -0 $! 2>/dev/null || fail "$name ended: $(cat "$log")"
        tries=$((tries + 1))
        [ $tries -lt 100 ] || fail "$name did not say its address within 10 s"
        sleep 0.1
    done
}
startServer vantrel-server "$tmp/room-server.log" 's|^vantrel-server: listening on http://\(.*\)/$|ws://\1/ws|p' \
    build-server/vantrel-server --listen 127.0.0.1 --port 0
roomServer=$serverUrl
startServer odd_server.py "$tmp/odd-server.log" 's|^odd-server: ||p' python3 -u tests/windows/odd_server.py
oddServer=$serverUrl
# A TLS server with a certificate of its own making, which Windows must refuse.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tmp/tls-key.pem" -out "$tmp/tls-cert.pem" -days 1 \
    -subj /CN=127.0.0.1 >"$tmp/tls-cert.log" 2>&1 || fail "openssl could not make a certificate: $(cat "$tmp/tls-cert.log")"
startServer "openssl s_server" "$tmp/tls-server.log" 's|^ACCEPT \(.*\)$|wss://\1/ws|p' \
    openssl s_server -accept 127.0.0.1:0 -cert "$tmp/tls-cert.pem" -key "$tmp/tls-key.pem" -www
tlsServer=$serverUrl
# The room server behind a TLS proxy with a certificate for localhost,
# which the probe tells Windows to trust. (A name, as a host has one: wine
# matches a certificate's names only, never an address in it, as Windows
# does.)
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tmp/trusted-key.pem" -out "$tmp/trusted-cert.pem" -days 1 \
    -subj /CN=localhost -addext subjectAltName=DNS:localhost >"$tmp/trusted-cert.log" 2>&1 ||
    fail "openssl could not make a certificate: $(cat "$tmp/trusted-cert.log")"
startServer tls_relay.py "$tmp/tls-relay.log" 's|^tls-relay: ||p' \
    python3 -u tests/windows/tls_relay.py "$tmp/trusted-cert.pem" "$tmp/trusted-key.pem" \
    "$(printf '%s' "$roomServer" | sed 's|^ws://[^:]*:\([0-9]*\)/.*|\1|')"
trustedServer=$serverUrl
# A console program: no display. The prefix is the play's.
atExit 'WINEPREFIX="$tmp/wine" timeout 20 wineserver -k 2>/dev/null'
runStep env -u DISPLAY WINEPREFIX="$tmp/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    timeout 120 wine "$gameBuild/tests/windows/vantrel-transport-probe.exe" "$roomServer" "$oddServer" "$tlsServer" \
    "$trustedServer" "Z:$tmp/trusted-cert.pem" ||
    fail "the online transport under wine (see above)"

echo "== the game online under wine"
startServer vantrel-server "$tmp/game-server.log" 's|^vantrel-server: listening on http://\(.*\)/$|ws://\1/ws|p' \
    build-server/vantrel-server --listen 127.0.0.1 --port 0 --data "$tmp/rooms.db"
runStep env -u DISPLAY WINEPREFIX="$tmp/wine" sh scripts/with-display.sh sh tests/windows/wine-online.sh "$game" \
    "$serverUrl" "$tmp/rooms.db" "$root/build-windows/check-online-failure.png" ||
    fail "the game online under wine (see above)"

echo "check-windows: passed ($(du -k "$zip" | cut -f1) kB zip)"
