#!/bin/sh
# Installs what is missing, builds the game and starts it in a
# 960 x 768 window. The game reads data/ from the project folder.
# The game gets a build folder of its own, so that the tests' build in
# build/ keeps its tests and benchmarks switched on.
set -e
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh scripts/packages/build.txt
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF
cmake --build build-run --target vantrel -j "$(nproc)"
exec build-run/vantrel --window
