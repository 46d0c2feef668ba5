#!/bin/sh
# Fuzzes the bitmap font loader and the image upload with libFuzzer, one
# target after the other, for SECONDS each (default 1800), under a display.
#
#   sh scripts/fuzz.sh [SECONDS [TARGET...]]
#
# TARGET is font or image; both when none is given.
# Installs clang and libFuzzer if missing, builds build-fuzz/ with clang,
# ASan and UBSan, and fuzzes from a work folder (build-fuzz/fuzz-work, or
# $VANTREL_FUZZ_WORK) seeded from tests/fuzz/corpus; the corpus grows
# there between runs. Crashes, timeouts and leaks are written to its
# artifacts/ folder. Exits non-zero when a target found something.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-1800}
if [ $# -gt 0 ]; then shift; fi
targets=${*:-font image}
scripts/install-deps.sh scripts/packages-build.txt scripts/packages-fuzz.txt

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTREL_FUZZ=ON -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF
cmake --build build-fuzz -j 2 --target font_fuzz image_fuzz

work=${VANTREL_FUZZ_WORK:-build-fuzz/fuzz-work}
mkdir -p "$work/artifacts"
status=0
for target in $targets; do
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
