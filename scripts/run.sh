#!/bin/sh
# Installs what is missing, builds the game and starts it in a
# 960 x 768 window. The game reads data/ from the project folder.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-build.txt
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF
cmake --build build -j "$(nproc)"
exec build/vantrel --window
