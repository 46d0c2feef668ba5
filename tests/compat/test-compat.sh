#!/bin/sh
# Runs the tests against sdl12-compat (Debian's libsdl1.2-compat, SDL 1.2's
# interface over SDL 2) instead of SDL 1.2: the same builds as the README's
# test command, with sdl12-compat's private library folder first on
# LD_LIBRARY_PATH so that the game and the tests load it.
#
#   sh tests/compat/test-compat.sh           the normal build's tests
#   sh tests/compat/test-compat.sh --both    the sanitizer build's tests too
set -e
cd "$(dirname "$0")/../.."
scripts/lib/install-deps.sh scripts/packages/build.txt scripts/packages/test.txt scripts/packages/compat.txt

compat=$(dpkg-query -L libsdl1.2-compat | grep '/libSDL-1\.2\.so\.0$' | head -n 1)
[ -n "$compat" ] || { echo "test-compat.sh: libsdl1.2-compat has no libSDL-1.2.so.0" >&2; exit 1; }
export LD_LIBRARY_PATH="$(dirname "$compat")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=ON -DVANTREL_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
dirs=build
if [ "$1" = --both ]; then
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_TESTS=ON >/dev/null
    cmake --build build-asan -j "$jobs"
    dirs="build build-asan"
fi
# The game must really load sdl12-compat, not SDL 1.2.
for dir in $dirs; do
    ldd "$dir/vantrel" | grep -q "$(dirname "$compat")/libSDL-1\.2\.so\.0" ||
        { echo "test-compat.sh: $dir/vantrel does not load $compat" >&2; ldd "$dir/vantrel" >&2; exit 1; }
done
echo "SDL 1.2 from $(dirname "$compat")"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# What loads SDL is what sdl12-compat can change: the simulator's runs
# (vantrel_sim*, no SDL) and the whole-program rounds (label whole, the
# same tests once more) are the test command's alone.
status=0
for dir in $dirs; do
    scripts/with-display.sh ctest --test-dir "$dir" -j "$jobs" --output-on-failure -LE whole -E '^vantrel_sim' || status=1
done
exit $status
