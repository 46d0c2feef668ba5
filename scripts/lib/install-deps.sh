#!/bin/sh
# Installs the Debian packages named in the given lists that are not
# installed yet. A second run finds nothing missing and does no apt work.
#
#   scripts/lib/install-deps.sh LIST...
#
# A package counts as installed too when an installed package provides it:
# nodejs from another archive brings its own npm, and asking apt for
# Debian's npm then would take that nodejs away.
set -e
fail() {
    echo "install-deps: $*" >&2
    exit 1
}

provided=$(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
    sed -n 's/^ii *|//p' | tr ',' '\n' | sed 's/(.*//; s/:.*//; s/^ *//; s/ *$//' | grep . | sort -u || true)
missing=""
for list in "$@"; do
    [ -f "$list" ] || fail "no package list $list"
    for pkg in $(grep -v '^#' "$list"); do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        case "$status" in
            *"ok installed"*) continue ;;
        esac
        printf '%s\n' "$provided" | grep -qx -- "$pkg" && continue
        missing="$missing $pkg"
    done
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 ||
        fail "these packages are missing and there is no sudo to install them with; as root: apt-get install$missing"
    sudo="sudo"
fi
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq ||
    fail "apt-get update failed (see above); the packages still missing:$missing"
# sudo keeps no environment of ours: DEBIAN_FRONTEND goes through env. No
# package of the machine is ever removed to make room.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends --no-remove $missing ||
    fail "apt-get install failed (see above); the packages still missing:$missing"
