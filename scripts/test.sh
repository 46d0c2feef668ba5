#!/bin/sh
# Installs what is missing, builds the game and its tests twice (a normal
# build and one with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every test of both under a display.
set -e
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh scripts/packages/build.txt scripts/packages/test.txt scripts/packages/server.txt

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=ON -DVANTREL_BENCH=ON
cmake --build build -j "$jobs"
# The sanitizer build runs the tests; the benchmarks are the normal build's.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_TESTS=ON -DVANTREL_BENCH=OFF
cmake --build build-asan -j "$jobs"

# LeakSanitizer is on: the sanitizer build's programs suppress only what
# the GL driver and the window system keep (tests/sanitizer).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A test per core: the tests that type and click, and those that need the
# machine to themselves, are marked RUN_SERIAL and run alone. In the
# sanitizer build Mesa's software renderer draws on the calling thread
# (LP_NUM_THREADS=0): to look for leaks at exit LeakSanitizer stops every
# thread, and its tracer now and then crashes on the renderer's worker
# threads as they end.
scripts/with-display.sh sh -c '
    ctest --test-dir build -j "$1" --output-on-failure --no-tests=error &&
    LP_NUM_THREADS=0 ctest --test-dir build-asan -j "$1" --output-on-failure --no-tests=error' sh "$jobs"
