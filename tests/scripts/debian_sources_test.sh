#!/bin/sh
# The Debian mirror that scripts/lib/debian-sources.sh finds in a machine's apt
# sources, for a table of apt configurations: one-line and deb822 files,
# comments, disabled entries, options, other archives before Debian's, the
# order apt reads the files in, and configurations with no Debian mirror at
# all (a clear error and a failing status). Each configuration is a folder
# that apt itself is pointed at through APT_CONFIG.
#
#   sh tests/scripts/debian_sources_test.sh
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/debian-sources.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
failures=0

# config NAME: a new, empty apt configuration; files go into $etc.
config() {
    name=$1
    etc="$work/$name/etc apt"
    mkdir -p "$etc/sources.list.d" "$etc/apt.conf.d"
    printf 'Dir::Etc "%s";\n' "$etc" >"$work/$name/apt.conf"
}

# expect LINE: debianSourcesIn writes LINE as its sources list for the
# configuration made last; expect "" : it fails and says why.
expect() {
    out="$work/$name/out"
    if APT_CONFIG="$work/$name/apt.conf" debianSourcesIn "$out" 2>"$work/$name/err"; then
        got=$(cat "$out/sources.list")
        [ -n "$1" ] && [ "$got" = "$1" ] && { echo "ok $name"; return; }
    else
        got="(failed) $(cat "$work/$name/err")"
        [ -z "$1" ] && grep -q "name no Debian mirror" "$work/$name/err" &&
            grep -q "$etc" "$work/$name/err" && { echo "ok $name"; return; }
    fi
    echo "FAILED $name"
    echo "  expected: ${1:-an error naming the files}"
    echo "  got:      $got"
    failures=$((failures + 1))
}

config deb822-as-installed
cat >"$etc/sources.list.d/debian.sources" <<'END'
Types: deb
# a comment inside the paragraph
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
END
expect "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm main"

config deb822-updates-listed-first-and-a-disabled-entry
cat >"$etc/sources.list.d/debian.sources" <<'END'
Enabled: no
Types: deb-src
URIs: http://old.example/debian
Suites: bookworm
Components: main

types: deb deb-src
uris: http://proxy.example:3142/debian/
suites: bookworm-updates sid
components: contrib main non-free
END
expect "deb-src http://proxy.example:3142/debian sid main"

config one-line-after-other-archives
cat >"$etc/sources.list" <<'END'
# deb http://commented.example/debian bookworm main
deb cdrom:[Debian GNU/Linux 12]/ bookworm main
deb https://php.example/php/ bookworm main
deb http://mirror.example/debian bookworm contrib # no main here
deb http://mirror.example/debian-security bookworm-security main
deb http://mirror.example/debian bookworm/updates main
deb [ arch=amd64 signed-by=/etc/keys/local.gpg ] file:/srv/mirror/debian/ trixie main contrib # local
END
expect "deb-src [signed-by=/etc/keys/local.gpg] file:/srv/mirror/debian trixie main"

config signed-by-debian-at-any-address
cat >"$etc/sources.list" <<'END'
deb [trusted=yes signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://aptly.example/pub stable main
END
expect "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg trusted=yes] http://aptly.example/pub stable main"

config inline-key-left-to-the-trusted-keys
cat >"$etc/sources.list.d/debian.sources" <<'END'
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----
END
expect "deb-src http://mirror.example/debian bookworm main"

# apt reads sources.list first, then the folder's files of both kinds in
# one name order; files with other characters in their names not at all.
config file-order
cat >"$etc/sources.list" <<'END'
deb http://other.example/repo bookworm main
END
cat >"$etc/sources.list.d/b.list" <<'END'
deb http://b.example/debian bookworm main
END
cat >"$etc/sources.list.d/a.sources" <<'END'
Types: deb
URIs: http://a.example/debian
Suites: bookworm
Components: main
END
cat >"$etc/sources.list.d/0 skipped.list" <<'END'
deb http://skipped.example/debian bookworm main
END
cat >"$etc/sources.list.d/00.list.disabled" <<'END'
deb http://disabled.example/debian bookworm main
END
expect "deb-src http://a.example/debian bookworm main"

config third-party-and-security-only
cat >"$etc/sources.list.d/others.sources" <<'END'
Types: deb
URIs: https://node.example/node_20.x
Suites: nodistro
Components: main

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
END
cat >"$etc/sources.list" <<'END'
deb http://mirror.example/debian experimental main
deb http://mirror.example/ubuntu jammy main
END
expect ""

config nothing-at-all
expect ""

# A mirror named by hand wins over the machine's, and needs its suite.
config named-by-hand
cat >"$etc/sources.list" <<'END'
deb http://mirror.example/debian bookworm main
END
VANTREL_DEBIAN_MIRROR=http://hand.example/debian VANTREL_DEBIAN_SUITE=trixie expect \
    "deb-src http://hand.example/debian trixie main"
config named-by-hand-without-suite
VANTREL_DEBIAN_MIRROR=http://hand.example/debian
if APT_CONFIG="$work/$name/apt.conf" debianSourcesIn "$work/$name/out" 2>"$work/$name/err" ||
    ! grep -q VANTREL_DEBIAN_SUITE "$work/$name/err"; then
    echo "FAILED $name: no error naming VANTREL_DEBIAN_SUITE"
    failures=$((failures + 1))
else
    echo "ok $name"
fi
unset VANTREL_DEBIAN_MIRROR

[ "$failures" -eq 0 ] || { echo "$failures configurations went wrong"; exit 1; }
echo "every apt configuration gave the mirror expected"
