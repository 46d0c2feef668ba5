#!/bin/sh
# Starts the installed game from its data folder: the game reads data/
# from its working directory. Arguments pass through (any argument opens a
# 960 x 768 window instead of the full screen).
here=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$here")
cd "$prefix/share/vantrel" || exit 1
exec "$prefix/lib/vantrel/vantrel" "$@"
