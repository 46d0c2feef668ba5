#!/bin/sh
# Installs what is missing and builds vantrel-server alone, without the
# game's window libraries, in a build folder of its own: build-server/.
# For scripts/serve.sh and bench/web-figures.sh; the test command builds
# it in build/ with everything else.
# Usage: scripts/lib/build-server.sh   (from the project folder)
set -e
scripts/lib/install-deps.sh scripts/packages/server.txt
mkdir -p build-server
cmake -S . -B build-server -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_GRAPHICS=OFF \
    -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF >build-server/configure.log 2>&1 ||
    { cat build-server/configure.log >&2; echo "build-server: configuring failed" >&2; exit 1; }
cmake --build build-server --target vantrel-server -j "$(nproc)"
