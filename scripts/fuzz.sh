#!/bin/sh
# Fuzzes the bitmap font loader, the image upload and the room server's
# message handling with libFuzzer, one target after the other, for SECONDS each (default 1800), under a display,
# and runs the PNG files of libpng's source package through the decode.
#
#   sh scripts/fuzz.sh [SECONDS [TARGET...]]
#
# TARGET is font, image, messages or conformance; all four when none is
# given.
# Installs clang and libFuzzer if missing, fetches Debian's zlib and libpng
# source packages (once per version, into build-fuzz/sources), builds
# build-fuzz/ with clang, ASan and UBSan, zlib and libpng included, and
# fuzzes from a work folder
# (build-fuzz/fuzz-work, or $VANTREL_FUZZ_WORK) seeded from
# tests/fuzz/corpus; the corpus grows there between runs. Crashes,
# timeouts and leaks are written to its artifacts/ folder. Exits non-zero
# when a target found something.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-1800}
if [ $# -gt 0 ]; then shift; fi
targets=${*:-font image messages conformance}
scripts/lib/install-deps.sh scripts/packages/build.txt scripts/packages/server.txt scripts/packages/fuzz.txt

# Debian's zlib and libpng sources, compiled into the fuzz build with the
# same instrumentation as the game (cmake/zlib_libpng.cmake): libFuzzer
# then sees the paths an input takes inside the decoder, and the
# sanitizers check libpng's own reads and writes. They come through our
# private apt setup, with its lists and downloads under build-fuzz/; the
# machine's apt setup is not touched.
. scripts/lib/debian-sources.sh
. scripts/lib/zlib-libpng-sources.sh
zlibSource=""
libpngSource=""
if ! zlibLibpngSources "$PWD/build-fuzz/sources"; then
    echo "the zlib and libpng sources could not be had: fuzzing with the system's, no conformance run" >&2
    targets=$(echo "$targets" | sed 's/conformance//')
    zlibSource=""
    libpngSource=""
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTREL_FUZZ=ON -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF -DVANTREL_ZLIB_SOURCE="$zlibSource" -DVANTREL_LIBPNG_SOURCE="$libpngSource"
cmake --build build-fuzz -j 2 --target font_fuzz image_fuzz messages_fuzz png_conformance

work=${VANTREL_FUZZ_WORK:-build-fuzz/fuzz-work}
mkdir -p "$work/artifacts"
status=0
for target in $targets; do
    if [ "$target" = conformance ]; then
        # Every file must be decoded or refused, and twins must agree;
        # libpng says nothing on stderr.
        echo "== conformance: the PNG files of $libpngSource"
        # Names end in NUL, not spaces: the checkout's path may hold some.
        find "$libpngSource" -name '*.png' -print0 | sort -z | xargs -0 build-fuzz/tests/fuzz/png_conformance \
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
        messages) max_len=4096 ;;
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
