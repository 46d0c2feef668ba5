#!/bin/sh
# Builds the game's Debian packages the Debian way (dpkg-buildpackage with
# debhelper's CMake support, from packaging/debian) and writes exactly two:
# dist/vantrel_VERSION-REVISION_ARCH.deb, the game, and
# dist/vantrel-server_VERSION-REVISION_ARCH.deb, its room server. VERSION
# is the CMake project's version. Installs what is missing first, as the
# README's commands do.
#
#   sh scripts/make-deb.sh
#
# The build happens in build-deb/ on a copy of the sources; dist/ only
# ever sees finished packages.
set -e
cd "$(dirname "$0")/.."
root=$PWD
die() {
    echo "make-deb.sh: $*" >&2
    exit 1
}

scripts/lib/install-deps.sh scripts/packages/build.txt scripts/packages/server.txt scripts/packages/deb.txt ||
    die "could not install the packages it needs (scripts/packages/build.txt, server.txt, deb.txt)"
for tool in dpkg-buildpackage dh dpkg-architecture cmake; do
    command -v $tool >/dev/null 2>&1 || die "$tool is missing"
done

. scripts/lib/version.sh
version=$(vantrelVersion) || die "no version"
# The Debian revision: the number of the packaging of this version.
revision=1
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
debs="vantrel_$version-${revision}_$arch.deb vantrel-server_$version-${revision}_$arch.deb"

# A copy of the sources with the Debian folder beside them.
stage=build-deb
src=$stage/vantrel-$version
# What an earlier run left (a finished or a stopped build) goes first. A
# run as root leaves folders that a user cannot remove: say so.
rm -rf "$stage" || die "cannot remove $stage/ of an earlier run (made as another user?): remove it and run again"
mkdir -p "$src"
tar -cf - --exclude=./.git --exclude='./build*' --exclude=./dist . | tar -xf - -C "$src"
cp -R packaging/debian "$src/debian"
# The build needs what the game's and the server's builds need:
# scripts/packages/build.txt and server.txt, each package once.
depends=$(cat scripts/packages/build.txt scripts/packages/server.txt | grep -v '^#' | tr -s ' \n' '\n' | grep . |
    awk '!seen[$0]++' | paste -sd, - | sed 's/,/, /g')
sed "s/@BUILD_DEPENDS@/$depends/" packaging/debian/control.in >"$src/debian/control"
rm "$src/debian/control.in"
when=$(git log -1 --format=%cD 2>/dev/null || date -R)
cat >"$src/debian/changelog" <<END
vantrel ($version-$revision) unstable; urgency=medium

  * Vantrel $version, packaged from the project's own sources.

 -- Vantrel Works <packages@vantrel.example>  $when
END

(cd "$src" && dpkg-buildpackage -us -uc -b -j"$(nproc)") || die "the package build failed (see above)"
for deb in $debs; do
    [ -s "$stage/$deb" ] || die "the build wrote no $stage/$deb"
done

# Into dist/ under temporary names first, so that an interrupted copy never
# leaves a half-written package there; the packages of an earlier run go
# once both new ones are copied.
mkdir -p dist && rm -f dist/.vantrel*.deb.part ||
    die "cannot write into dist/ (is dist/ of an earlier run another user's?)"
for deb in $debs; do
    cp "$stage/$deb" "dist/.$deb.part" || die "cannot write dist/.$deb.part"
done
rm -f dist/vantrel_*.deb dist/vantrel-server_*.deb || die "cannot remove the packages of an earlier run from dist/"
for deb in $debs; do
    mv "dist/.$deb.part" "dist/$deb" || die "cannot write dist/$deb"
    echo "wrote dist/$deb"
done
