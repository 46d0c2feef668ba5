#!/bin/sh
# Builds the Debian package and checks it as a player's machine would get
# it: lintian (no error, no warning), the desktop entry and the AppStream
# metainfo as shipped, that its dependencies resolve on this machine; then
# installs it with dpkg, plays the installed game from another folder under
# an X display of its own (with its pictures, and once with its folder
# gone: it must still start and name the picture it cannot read), purges
# it and checks that none of its files remain.
#
#   sh tests/deb/check-deb.sh
#
# The machine is left as it was found. The package is installed into a
# throwaway root (dpkg --root, a dpkg database of its own in a temporary
# folder), never into /usr: a vantrel the person installed is neither
# touched nor in the way, and nothing but installing missing packages needs
# root or sudo. Every temporary file and folder (those of the steps it runs
# too: they get TMPDIR inside its own) and every process it started goes on
# any exit, Ctrl-C or a kill included.
set -e
cd "$(dirname "$0")/../.."
fail() {
    echo "check-deb.sh: FAILED: $*" >&2
    exit 1
}

. scripts/lib/cleanup-on-exit.sh
cleanupOnExit check-deb.sh
work=$(tempFolder) || fail "cannot make a temporary folder"
removeOnExit "$work"
# The steps' own temporary files go into ours too.
mkdir "$work/tmp"
TMPDIR=$work/tmp
export TMPDIR

# In the foreground: sudo may have to ask for a password.
scripts/lib/install-deps.sh scripts/packages/build.txt scripts/packages/test.txt scripts/packages/deb.txt
runStep sh scripts/make-deb.sh
set -- dist/vantrel_*.deb
[ $# = 1 ] && [ -f "$1" ] || fail "not exactly one package in dist/: $*"
deb=$PWD/$1

echo "== lintian"
runStep lintian --fail-on error,warning --info "$deb" || fail "lintian"

echo "== desktop entry and metainfo"
dpkg-deb -x "$deb" "$work/unpacked"
runStep desktop-file-validate "$work/unpacked/usr/share/applications/vantrel.desktop" || fail "desktop-file-validate"
set -- "$work"/unpacked/usr/share/metainfo/*.metainfo.xml
[ $# = 1 ] && [ -f "$1" ] || fail "not exactly one metainfo file: $*"
runStep appstreamcli validate --no-net "$1" || fail "appstreamcli validate"

echo "== dependencies"
# What apt would do to install it here, without doing it: every dependency
# resolves from what is installed or in the archive.
runStep apt-get -s -q install --no-install-recommends "$deb" >"$work/apt-simulation.log" 2>&1 ||
    { cat "$work/apt-simulation.log" >&2; fail "the package's dependencies do not resolve on this machine"; }
# The throwaway root cannot run maintainer scripts: a package that grows
# one needs this check to grow with it.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | sed 's|^\./||' | grep -Ex 'preinst|postinst|prerm|postrm|config' || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts ($(echo $scripts)), which this check cannot run in its throwaway root"

# The test command's build folder, for the probe that reads the window.
runStep cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=ON -DVANTREL_BENCH=ON >"$work/cmake.log" 2>&1 &&
    runStep cmake --build build -j "$(nproc)" --target window_probe >>"$work/cmake.log" 2>&1 ||
    { cat "$work/cmake.log" >&2; fail "building the window probe (build/) failed"; }
probe=$PWD/build/tests/hardening/window_probe

echo "== install into a throwaway root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
# dpkg looks for ldconfig and friends in the sbin folders, which a normal
# user's PATH lacks; --force-not-root lets it unpack as that user. The
# dependencies are the machine's (checked above), not the empty root's.
# Every file is unpacked, whatever paths the machine's dpkg configuration
# leaves out (slim systems drop /usr/share/doc and the manual pages).
notRoot=""
[ "$(id -u)" -ne 0 ] && notRoot=--force-not-root
dpkgRoot() {
    PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --root="$root" --log="$work/dpkg.log" $notRoot "$@"
}
runStep dpkgRoot --force-depends --path-include='*' -i "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "dpkg --root $root -i $deb"; }
dpkg-query --admindir="$root/var/lib/dpkg" -L vantrel >"$work/files"
while IFS= read -r path; do
    [ -e "$root$path" ] || fail "installed, but $path is not there"
done <"$work/files"

echo "== play the installed game"
launcher=$root/usr/games/vantrel
# A display of our own whatever DISPLAY says: the game never meets the
# person's desktop.
runStep env -u DISPLAY scripts/with-display.sh sh tests/hardening/play_installed.sh "$launcher" "$probe" ||
    fail "the installed game"
games=$root/usr/share/games/vantrel
mv "$games" "$work/games-aside"
runStep env -u DISPLAY scripts/with-display.sh sh tests/hardening/play_installed.sh "$launcher" "$probe" --no-data ||
    fail "the installed game without its data folder"
mv "$work/games-aside" "$games"

echo "== purge"
runStep dpkgRoot --purge vantrel >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge vantrel"; }
dpkg-query --admindir="$root/var/lib/dpkg" -W vantrel >/dev/null 2>&1 && fail "dpkg still knows the package"
# Nothing is left in the root but dpkg's own database: no file, and no
# folder either, as no other package owns one there.
left=$(cd "$root" && find . -mindepth 1 -path ./var/lib/dpkg -prune -o ! -path ./var ! -path ./var/lib -print)
[ -z "$left" ] || fail "left behind after the purge: $(echo $left)"
echo "the package installs, plays, and purges without a trace"
