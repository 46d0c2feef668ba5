#!/bin/sh
# Builds the Debian package and checks it as a player's machine would get
# it: lintian (no error, no warning), the desktop entry and the AppStream
# metainfo as shipped, then installs it with apt-get, plays the installed
# game from another folder under a display (with its pictures, and once
# with its folder gone), purges it and checks that none of its files
# remain. Installing needs root (or sudo).
#
#   sh scripts/check-deb.sh
set -e
cd "$(dirname "$0")/.."
fail() {
    echo "check-deb.sh: FAILED: $*" >&2
    exit 1
}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

scripts/install-deps.sh scripts/packages-build.txt scripts/packages-test.txt scripts/packages-deb.txt
sh scripts/make-deb.sh
deb=$(ls dist/vantrel_*.deb)
[ "$(echo "$deb" | wc -l)" = 1 ] || fail "not exactly one package in dist/: $deb"

echo "== lintian"
lintian --fail-on error,warning --info "$deb" || fail "lintian"

echo "== desktop entry and metainfo"
work=$(mktemp -d)
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/vantrel.desktop" || fail "desktop-file-validate"
set -- "$work"/root/usr/share/metainfo/*.metainfo.xml
[ $# = 1 ] && [ -f "$1" ] || fail "not exactly one metainfo file: $*"
appstreamcli validate --no-net "$1" || fail "appstreamcli validate"

# The test command's build folder, for the probe that reads the window.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=ON -DVANTREL_BENCH=ON >/dev/null
cmake --build build -j "$(nproc)" --target window_probe >/dev/null
probe=build/tests/hardening/window_probe

echo "== install"
installed=""
games=/usr/share/games/vantrel
cleanup() {
    [ -d "$work/games-aside" ] && $sudo mv "$work/games-aside" "$games"
    [ -n "$installed" ] && $sudo dpkg --purge vantrel >/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "./$deb" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install ./$deb"; }
installed=yes
dpkg-query -L vantrel >"$work/files"

echo "== play the installed game"
scripts/with-display.sh sh tests/hardening/play_installed.sh /usr/games/vantrel "$probe" || fail "the installed game"
$sudo mv "$games" "$work/games-aside"
scripts/with-display.sh sh tests/hardening/play_installed.sh /usr/games/vantrel "$probe" --no-data ||
    fail "the installed game without its data folder"
$sudo mv "$work/games-aside" "$games"

echo "== purge"
$sudo dpkg --purge vantrel
installed=""
dpkg-query -W vantrel >/dev/null 2>&1 && fail "dpkg still knows the package"
# Every file is gone; a folder may stay only when another package owns it.
left=""
while read -r path; do
    [ "$path" = /. ] || [ ! -e "$path" ] && continue
    if [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
        continue
    fi
    left="$left $path"
done <"$work/files"
[ -z "$left" ] || fail "left behind after the purge:$left"
echo "the package installs, plays, and purges without a trace"
