#!/bin/sh
# Fuzzes the bitmap font loader and the image upload with libFuzzer, one
# target after the other, for SECONDS each (default 1800), under a display,
# and runs the PNG files of libpng's source package through the decode.
#
#   sh scripts/fuzz.sh [SECONDS [TARGET...]]
#
# TARGET is font, image or conformance; all three when none is given.
# Installs clang and libFuzzer if missing, fetches Debian's libpng source
# package (once, into build-fuzz/libpng-source), builds build-fuzz/ with
# clang, ASan and UBSan, libpng included, and fuzzes from a work folder
# (build-fuzz/fuzz-work, or $VANTREL_FUZZ_WORK) seeded from
# tests/fuzz/corpus; the corpus grows there between runs. Crashes,
# timeouts and leaks are written to its artifacts/ folder. Exits non-zero
# when a target found something.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-1800}
if [ $# -gt 0 ]; then shift; fi
targets=${*:-font image conformance}
scripts/lib/install-deps.sh scripts/packages/build.txt scripts/packages/fuzz.txt

# Debian's libpng source package, fetched through our private apt setup
# (scripts/lib/debian-sources.sh) with its lists and downloads under build-fuzz/; the
# machine's apt setup is not touched. Prints the unpacked folder, or
# nothing when it cannot be had.
. scripts/lib/debian-sources.sh
libpngSource() {
    dir=$PWD/build-fuzz/libpng-source
    found=$(find "$dir" -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*' 2>/dev/null | head -n 1)
    if [ -z "$found" ] && debianSourcesIn "$dir/apt"; then
        debianApt apt-get update -qq >&2 || true
        (cd "$dir" && debianApt apt-get source -qq libpng1.6 >&2) || true
        found=$(find "$dir" -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*' 2>/dev/null | head -n 1)
    fi
    [ -n "$found" ] && [ -f "$found/png.c" ] && echo "$found"
    return 0
}
libpng=$(libpngSource)
if [ -z "$libpng" ]; then
    echo "libpng's source package could not be fetched: fuzzing with the system's libpng, no conformance run" >&2
    targets=$(echo "$targets" | sed 's/conformance//')
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTREL_FUZZ=ON -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF -DVANTREL_FUZZ_LIBPNG_SOURCE="$libpng"
cmake --build build-fuzz -j 2 --target font_fuzz image_fuzz png_conformance

work=${VANTREL_FUZZ_WORK:-build-fuzz/fuzz-work}
mkdir -p "$work/artifacts"
status=0
for target in $targets; do
    if [ "$target" = conformance ]; then
        # Every file must be decoded or refused, and twins must agree;
        # libpng says nothing on stderr.
        echo "== conformance: the PNG files of $libpng"
        # Names end in NUL, not spaces: the checkout's path may hold some.
        find "$libpng" -name '*.png' -print0 | sort -z | xargs -0 build-fuzz/tests/fuzz/png_conformance \
            >"$work/conformance.txt" 2>"$work/conformance-stderr.txt" || status=1
        tail -n 1 "$work/conformance.txt"
        grep '^FAILED' "$work/conformance.txt" || true
        if [ -s "$work/conformance-stderr.txt" ]; then
            echo "conformance: unexpected stderr:"; head -n 40 "$work/conformance-stderr.txt"; status=1
        fi
        continue
    fi
    # Font files are a few kB; pictures up to 64 kB.
    case $target in
        font) max_len=8192 ;;
        image) max_len=65536 ;;
    esac
    mkdir -p "$work/$target"
    cp tests/fuzz/corpus/$target/* "$work/$target/"
    echo "== $target: $seconds s, corpus $work/$target"
    # From the project root: font pages are looked up in data/. The game
    # names every picture it cannot read on stderr, which is nearly every
    # input here: -close_fd_mask=2 keeps those lines out of the log, while
    # libFuzzer's own lines and the sanitizers' reports still reach it.
    scripts/with-display.sh nice -n 10 build-fuzz/tests/fuzz/${target}_fuzz \
        -max_len=$max_len -timeout=10 -rss_limit_mb=2048 -max_total_time="$seconds" -close_fd_mask=2 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/$target-" "$work/$target" || status=1
done
exit $status
