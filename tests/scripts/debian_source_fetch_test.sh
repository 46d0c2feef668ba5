#!/bin/sh
# debianSource (scripts/lib/debian-sources.sh) against a stand-in for apt:
# the newest version of the index is fetched once and reused, a fetch that
# was stopped half-way or failed is never taken for a whole one, an epoch
# in the version is kept, and without the archive the newest version
# fetched whole before is used, or a clear error given when there is none.
#
#   sh tests/scripts/debian_source_fetch_test.sh
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/debian-sources.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
failures=0
fail() {
    echo "FAILED $case: $*"
    failures=$((failures + 1))
}

# The stand-in: the index offers $offered (versions, one a line); a fetch
# unpacks PACKAGE-UPSTREAM/ with debian/changelog into the current folder,
# or fails when $fetchFails is set. Every fetch is counted in $work/fetches.
debianApt() {
    case "$1 $2" in
        "apt-cache showsrc")
            for v in $offered; do printf 'Package: %s\nVersion: %s\n\n' "$4" "$v"; done ;;
        "apt-get source")
            echo "$3" >>"$work/fetches"
            [ -z "$fetchFails" ] || { echo "E: cannot fetch $3"; return 100; }
            upstream=${3#*=}
            upstream=${upstream#*:}
            mkdir -p "${3%%=*}-${upstream%-*}/debian"
            echo "${3%%=*} ($upstream) bookworm" >"${3%%=*}-${upstream%-*}/debian/changelog" ;;
        *) echo "unexpected: debianApt $*" >&2; return 1 ;;
    esac
}
debianSuite=bookworm
debianMirror=http://mirror.example/debian
debianAptDir=$work/apt
sources="$work/sources with space"
fetches() { [ -f "$work/fetches" ] && grep -c . "$work/fetches" || echo 0; }

case=newest-version-fetched-once
before=$failures
debianSourcesOnline=1
offered="1.2.9-1 1.2.10-2 1.2.10-1"
fetchFails=""
debianSource zlib "$sources" 2>"$work/err" || fail "failed: $(cat "$work/err")"
[ "$debianSourceVersion" = 1.2.10-2 ] || fail "version $debianSourceVersion, not 1.2.10-2"
[ "$debianSourceTree" = "$sources/zlib/1.2.10-2/zlib-1.2.10" ] || fail "tree $debianSourceTree"
debianSource zlib "$sources" 2>"$work/err" || fail "second call failed: $(cat "$work/err")"
[ "$(fetches)" = 1 ] || fail "fetched $(fetches) times, not once"
[ "$failures" -eq "$before" ] && echo "ok $case"

case=stopped-fetch-is-fetched-again
before=$failures
offered="1.2.11-1"
mkdir -p "$sources/zlib/1.2.11-1.part/zlib-1.2.11"    # a run stopped mid-fetch
debianSource zlib "$sources" 2>"$work/err" || fail "failed: $(cat "$work/err")"
[ "$(fetches)" = 2 ] || fail "the half-fetched version was not fetched again"
[ ! -e "$sources/zlib/1.2.11-1.part" ] || fail "the .part folder is still there"
[ -f "$debianSourceTree/debian/changelog" ] || fail "tree $debianSourceTree has no debian/changelog"
[ "$failures" -eq "$before" ] && echo "ok $case"

case=epoch-kept
before=$failures
offered="1:1.3-1"
debianSource zlib "$sources" 2>"$work/err" || fail "failed: $(cat "$work/err")"
[ "$debianSourceVersion" = 1:1.3-1 ] || fail "version $debianSourceVersion, not 1:1.3-1"
[ "$debianSourceTree" = "$sources/zlib/1_1.3-1/zlib-1.3" ] || fail "tree $debianSourceTree"
[ "$failures" -eq "$before" ] && echo "ok $case"

case=failed-fetch
before=$failures
offered="1:1.4-1"
fetchFails=1
if debianSource zlib "$sources" 2>"$work/err"; then
    fail "a failed fetch succeeded"
else
    grep -q "cannot fetch the source package zlib 1:1.4-1 (see .*fetch.log)" "$work/err" ||
        fail "no line naming the fetch and its log: $(cat "$work/err")"
fi
fetchFails=""
[ "$failures" -eq "$before" ] && echo "ok $case"

case=not-in-the-index
before=$failures
offered=""
if debianSource nosuch "$sources" 2>"$work/err"; then
    fail "a package the index lacks was found"
else
    grep -q "nosuch is not in Debian's bookworm main suite" "$work/err" || fail "no clear error: $(cat "$work/err")"
fi
[ "$failures" -eq "$before" ] && echo "ok $case"

# Offline: 1:1.4-1 failed and stays a .part; 1:1.3-1 is the newest whole.
case=offline-takes-newest-whole
before=$failures
debianSourcesOnline=0
mkdir -p "$sources/zlib/1_1.5-1.part/zlib-1.5/debian"
count=$(fetches)
debianSource zlib "$sources" 2>"$work/err" || fail "failed: $(cat "$work/err")"
[ "$debianSourceVersion" = 1:1.3-1 ] || fail "version $debianSourceVersion, not 1:1.3-1"
[ "$(fetches)" = "$count" ] || fail "fetched while offline"
grep -q "cannot be reached; using zlib 1:1.3-1 fetched before" "$work/err" || fail "did not say so: $(cat "$work/err")"
[ "$failures" -eq "$before" ] && echo "ok $case"

case=offline-with-nothing
before=$failures
if debianSource libpng1.6 "$sources" 2>"$work/err"; then
    fail "found a source never fetched"
else
    grep -q "no source of libpng1.6 was fetched before" "$work/err" || fail "no clear error: $(cat "$work/err")"
fi
[ "$failures" -eq "$before" ] && echo "ok $case"

[ "$failures" -eq 0 ] || { echo "$failures checks went wrong"; exit 1; }
echo "every source was fetched once, whole, or taken from before"
