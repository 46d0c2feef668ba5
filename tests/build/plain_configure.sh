#!/bin/sh
# A plain configure on a machine without GoogleTest and Google Benchmark
# (hidden from find_package here) still sets up the game and the
# simulator, and says in one line each that tests and benchmarks are off.
# Usage: plain_configure.sh SOURCE_DIR
src="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A kill or Ctrl-C ends the script (and so runs the cleanup above).
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "FAIL: $*"; cat "$work/out"; exit 1; }

cmake -S "$src" -B "$work/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/out" 2>&1 || fail "the configure failed"
grep -q "^-- GoogleTest not found .*: building without the tests$" "$work/out" || fail "no line about the tests"
grep -q "^-- Google Benchmark not found .*: building without the benchmarks$" "$work/out" ||
    fail "no line about the benchmarks"
cmake --build "$work/build" --target help >"$work/targets" || fail "no build system"
grep -q '^\.\.\. vantrel$' "$work/targets" || fail "no vantrel target"
grep -q '^\.\.\. vantrel-sim$' "$work/targets" || fail "no vantrel-sim target"
grep -q -e 'tests' -e 'bench' "$work/targets" && fail "test or benchmark targets are still there"
echo "ok"
