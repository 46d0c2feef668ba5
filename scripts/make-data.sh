#!/bin/sh
# Draws every picture of data/ and writes the game's font, from code in
# tools/datagen and the Bitstream Vera faces from Debian. Two runs give the
# same bytes. Pass a directory to write there instead of data/ (and a
# second argument to also write a preview picture of the game's look).
set -e
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh "$PWD/scripts/packages/datagen.txt"
cmake -S . -B build-datagen -DCMAKE_BUILD_TYPE=Release -DVANTREL_DATA_TOOLS=ON \
    -DVANTREL_GRAPHICS=OFF -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF >/dev/null
cmake --build build-datagen -j 2 --target vantrel-datagen
out=${1:-data}
mkdir -p "$out"
if [ -n "$2" ]; then
    build-datagen/tools/datagen/vantrel-datagen "$out" --preview "$2"
else
    build-datagen/tools/datagen/vantrel-datagen "$out"
fi
# The desktop icon at the icon theme's sizes, installed with the game
# (packaging/icons/vantrel-SIZE.png: the install reads the sizes from the
# names), and at the two sizes a web page's manifest asks for.
if [ -z "$1" ]; then
    mkdir -p packaging/icons
    for size in 32 48 64 128 256; do
        build-datagen/tools/datagen/vantrel-datagen --icon packaging/icons/vantrel-$size.png $size
    done
    # The web page's icons, named in its manifest (packaging/web/).
    mkdir -p packaging/web/icons
    for size in 192 512; do
        build-datagen/tools/datagen/vantrel-datagen --icon packaging/web/icons/vantrel-$size.png $size
    done
fi
# The font's licence travels with the font made from it.
cp /usr/share/doc/ttf-bitstream-vera/copyright "$out/vera-licence.txt"
