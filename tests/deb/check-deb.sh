#!/bin/sh
# Builds the Debian packages and checks them as a player's or a host's
# machine would get them: lintian (no error, no warning) for both, that
# their dependencies resolve on this machine. The game: the desktop entry
# and the AppStream metainfo as shipped; installed with dpkg, the installed
# game is played from another folder under an X display of its own (with
# its pictures, and once with its folder gone: it must still start and
# name the picture it cannot read), then purged, and none of its files may
# remain. The room server: no window library among its dependencies;
# installed with its maintainer scripts, its service is enabled, --help
# runs, its manual page and its systemd unit are there (systemd-analyze
# verify, where systemd is installed), the installed server answers
# /healthz and ends with status 0 on SIGTERM; purged, it takes its rooms
# and every file with it.
#
#   sh tests/deb/check-deb.sh
#
# The machine is left as it was found. The packages are installed into
# throwaway roots (dpkg --root, a dpkg database of its own in a temporary
# folder), never into /usr: a vantrel or vantrel-server the person
# installed is neither touched nor in the way, and nothing but installing
# missing packages needs root or sudo. Every temporary file and folder
# (those of the steps it runs too: they get TMPDIR inside its own) and
# every process it started goes on any exit, Ctrl-C or a kill included.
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
scripts/lib/install-deps.sh scripts/packages/build.txt scripts/packages/server.txt \
    scripts/packages/test.txt scripts/packages/deb.txt
runStep sh scripts/make-deb.sh
set -- dist/*.deb
[ $# = 2 ] || fail "not exactly two packages in dist/: $*"
set -- dist/vantrel_*.deb
[ $# = 1 ] && [ -f "$1" ] || fail "not exactly one game package in dist/: $*"
deb=$PWD/$1
set -- dist/vantrel-server_*.deb
[ $# = 1 ] && [ -f "$1" ] || fail "not exactly one server package in dist/: $*"
serverDeb=$PWD/$1

echo "== lintian"
runStep lintian --fail-on error,warning --info "$deb" || fail "lintian $deb"
runStep lintian --fail-on error,warning --info "$serverDeb" || fail "lintian $serverDeb"

echo "== desktop entry and metainfo"
dpkg-deb -x "$deb" "$work/unpacked"
runStep desktop-file-validate "$work/unpacked/usr/share/applications/vantrel.desktop" || fail "desktop-file-validate"
set -- "$work"/unpacked/usr/share/metainfo/*.metainfo.xml
[ $# = 1 ] && [ -f "$1" ] || fail "not exactly one metainfo file: $*"
runStep appstreamcli validate --no-net "$1" || fail "appstreamcli validate"

echo "== dependencies"
# What apt would do to install it here, without doing it: every dependency
# resolves from what is installed or in the archive.
runStep apt-get -s -q install --no-install-recommends "$deb" "$serverDeb" >"$work/apt-simulation.log" 2>&1 ||
    { cat "$work/apt-simulation.log" >&2; fail "the packages' dependencies do not resolve on this machine"; }
# The server runs on machines without a display: nothing of SDL, OpenGL,
# X or the game's picture reader.
serverDepends=$(dpkg-deb -f "$serverDeb" Depends)
echo "vantrel-server depends on: $serverDepends"
case "$serverDepends" in
    *libsqlite3*) ;;
    *) fail "vantrel-server's dependencies lack SQLite (shlibs not worked out?): $serverDepends" ;;
esac
echo "$serverDepends" | tr ',|' '\n\n' | grep -Ei 'sdl|libgl|opengl|libegl|libx11|libpng' &&
    fail "vantrel-server depends on a window or picture library"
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
echo "the game installs, plays, and purges without a trace"

echo "== the server: install into a throwaway root of its own"
# Its maintainer scripts are debhelper's for the systemd unit (enable it
# and start it on install, stop it on removal, forget it on purge) and the
# purge of its rooms. dpkg runs them outside a chroot with DPKG_ROOT
# naming the throwaway root (--force-script-chrootless): deb-systemd-helper
# and the purge then act inside that root. What would talk to this
# machine's systemd when it is the init (systemctl, deb-systemd-invoke)
# finds stand-ins first on PATH that only note what they were asked: a
# vantrel-server the person runs is never started, stopped or reloaded.
scripts=$(dpkg-deb --ctrl-tarfile "$serverDeb" | tar -tf - | sed 's|^\./||' | grep -Ex 'preinst|postinst|prerm|postrm|config' | sort | paste -sd' ' -)
[ "$scripts" = "postinst postrm prerm" ] ||
    fail "vantrel-server's maintainer scripts are \"$scripts\", not the postinst, prerm and postrm this check knows to run"
standIns=$work/stand-ins
mkdir "$standIns"
for tool in systemctl deb-systemd-invoke invoke-rc.d service; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$work/systemd-calls" >"$standIns/$tool"
    chmod +x "$standIns/$tool"
done
sroot=$work/server-root
mkdir -p "$sroot/var/lib/dpkg/info" "$sroot/var/lib/dpkg/updates"
: >"$sroot/var/lib/dpkg/status"
# serverRoot LOG ARGUMENT...: dpkg on the server's root, its output in LOG.
serverRoot() {
    log=$1
    shift
    exec env PATH="$standIns:$PATH:/usr/local/sbin:/usr/sbin:/sbin" \
        dpkg --root="$sroot" --log="$work/server-dpkg.log" $notRoot --force-script-chrootless "$@" >"$log" 2>&1
}
# toLog LOG COMMAND...: COMMAND with its output in LOG.
toLog() {
    log=$1
    shift
    exec "$@" >"$log" 2>&1
}
runStep serverRoot "$work/server-install.log" --force-depends --path-include='*' -i "$serverDeb" ||
    { cat "$work/server-install.log" >&2; fail "dpkg --root $sroot -i $serverDeb"; }
dpkg-query --admindir="$sroot/var/lib/dpkg" -L vantrel-server >"$work/server-files"
while IFS= read -r path; do
    [ -e "$sroot$path" ] || fail "installed, but $path is not there"
done <"$work/server-files"
unit=/lib/systemd/system/vantrel-server.service
for path in /usr/sbin/vantrel-server /usr/share/man/man8/vantrel-server.8.gz $unit /etc/default/vantrel-server; do
    grep -qx "$path" "$work/server-files" || fail "vantrel-server does not ship $path"
done
dpkg-query --admindir="$sroot/var/lib/dpkg" -W -f='${Conffiles}\n' vantrel-server | grep -q ' /etc/default/vantrel-server ' ||
    fail "/etc/default/vantrel-server is not a conffile"
# The postinst enabled the service (a new install starts it, Debian's way).
[ "$(readlink "$sroot/etc/systemd/system/multi-user.target.wants/vantrel-server.service")" = $unit ] ||
    fail "the postinst did not enable vantrel-server.service"
if [ -d /run/systemd/system ]; then
    grep -qx 'deb-systemd-invoke start vantrel-server.service' "$work/systemd-calls" ||
        fail "the postinst did not start vantrel-server.service (asked: $(cat "$work/systemd-calls" 2>/dev/null))"
fi

echo "== the installed server"
server=$sroot/usr/sbin/vantrel-server
runStep toLog "$work/server-help.txt" "$server" --help || { cat "$work/server-help.txt" >&2; fail "vantrel-server --help"; }
grep -q -- '--data' "$work/server-help.txt" || fail "vantrel-server --help does not name --data: $(cat "$work/server-help.txt")"
zcat "$sroot/usr/share/man/man8/vantrel-server.8.gz" >"$work/vantrel-server.8"
grep -q '^\.TH VANTREL-SERVER 8 ' "$work/vantrel-server.8" || fail "the manual page is not vantrel-server(8)"
grep -n '@[A-Z_]*@' "$work/vantrel-server.8" && fail "the manual page keeps a placeholder that cmake should have filled in"
# Its unit runs the installed program with its rooms in the state folder
# that systemd makes for it.
grep -qx 'ExecStart=/usr/sbin/vantrel-server --data /var/lib/vantrel-server/rooms.sqlite .*' "$sroot$unit" ||
    fail "the unit does not start /usr/sbin/vantrel-server with its rooms in /var/lib/vantrel-server"
grep -qx 'StateDirectory=vantrel-server' "$sroot$unit" || fail "the unit has no StateDirectory=vantrel-server"
if command -v systemd-analyze >/dev/null 2>&1; then
    # The unit as installed, its program and manual page looked for in the
    # throwaway root; a warning counts as a failure.
    mkdir "$work/unit"
    sed "s|/usr/sbin/vantrel-server|$server|g" "$sroot$unit" >"$work/unit/vantrel-server.service"
    runStep toLog "$work/verify.log" env MANPATH="$sroot/usr/share/man" systemd-analyze verify "$work/unit/vantrel-server.service" &&
        [ ! -s "$work/verify.log" ] || { cat "$work/verify.log" >&2; fail "systemd-analyze verify $unit"; }
else
    echo "systemd-analyze is not installed: the unit is not verified"
fi
# Started as its unit starts it, on a port the kernel picks and a data file
# in our folder: it answers the health check, writes its rooms' file, and
# ends with status 0 on SIGTERM within 10 s.
. scripts/lib/web-server.sh
: >"$work/server.out"
"$server" --port 0 --data "$work/rooms.sqlite" >"$work/server.out" 2>"$work/server.err" &
webServer=$!
atExit '[ -n "$webServer" ] && stopProcessTree "$webServer"'
waitForWebServer vantrel-server "$work/server.out" '1s|^vantrel-server: listening on http://[^/]*:\([0-9]*\)/$|\1|p' ||
    fail "the installed server did not say where it listens: $(cat "$work/server.out" "$work/server.err")"
runStep toLog "$work/health" curl -sS --max-time 10 "${webUrl}healthz" || fail "no answer from ${webUrl}healthz: $(cat "$work/health")"
[ "$(cat "$work/health")" = ok ] || fail "${webUrl}healthz answered \"$(cat "$work/health")\", not ok"
[ -s "$work/rooms.sqlite" ] || fail "the server did not make its data file"
kill -TERM "$webServer"
tries=0
while kill -0 "$webServer" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "the server did not end within 10 s of SIGTERM"
    sleep 0.1
done
wait "$webServer" && status=0 || status=$?
webServer=""
[ $status = 0 ] || fail "the server ended with status $status after SIGTERM: $(cat "$work/server.err")"

echo "== the server: purge"
# Rooms where the service keeps them: systemd's folder for its dynamic
# user, and the link to it.
mkdir -p "$sroot/var/lib/private/vantrel-server"
cp "$work/rooms.sqlite" "$sroot/var/lib/private/vantrel-server/rooms.sqlite"
ln -s private/vantrel-server "$sroot/var/lib/vantrel-server"
runStep serverRoot "$work/server-purge.log" --purge vantrel-server ||
    { cat "$work/server-purge.log" >&2; fail "dpkg --purge vantrel-server"; }
dpkg-query --admindir="$sroot/var/lib/dpkg" -W vantrel-server >/dev/null 2>&1 && fail "dpkg still knows vantrel-server"
[ -e "$sroot/var/lib/private/vantrel-server" ] || [ -L "$sroot/var/lib/vantrel-server" ] &&
    fail "the purge left the rooms in /var/lib"
# No file nor link remains; empty folders may (/etc/systemd/system,
# /var/lib/systemd and /var/lib/private are systemd's on a real machine).
left=$(cd "$sroot" && find . -path ./var/lib/dpkg -prune -o ! -type d -print)
[ -z "$left" ] || fail "left behind after the purge: $(echo $left)"
echo "the server installs, serves, stops, and purges without a trace"
