#!/bin/sh
# cmake/check_layers.cmake against small trees of one include each: the
# includes that point down the layers pass, every wrong-way one stops it.
# Usage: layers_test.sh path/to/check_layers.cmake
check="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# file | line | 0 passes, 1 is refused
while IFS='|' read -r file line refused; do
    rm -rf "$work/tree" && mkdir -p "$work/tree/$(dirname "$file")"
    printf '%s\nint x;\n' "$line" >"$work/tree/$file"
    if cmake -DSOURCE_DIR="$work/tree" -P "$check" >"$work/out" 2>&1; then got=0; else got=1; fi
    if [ "$got" -ne "$refused" ]; then
        echo "FAIL: $file with $line: expected $([ "$refused" -eq 1 ] && echo refused || echo passed)"
        cat "$work/out"
        failed=1
    elif [ "$refused" -eq 1 ] && ! grep -q "$file" "$work/out"; then
        echo "FAIL: $file with $line: the message does not name the file"
        failed=1
    fi
done <<'CASES'
src/game/turn.cpp|#include "render/draw.h"|1
src/game/turn.cpp|#include "screens/game_screen.h"|1
src/game/turn.cpp|#include "app/startup.h"|1
src/game/turn.cpp|#include <SDL.h>|1
src/game/turn.cpp|#include <GL/gl.h>|1
src/game/turn.cpp|#  include "render/draw.h"|1
src/game/turn.cpp|#include "../render/draw.h"|1
src/game/turn.cpp|#include "util/clock.h"|0
src/game/turn.cpp|#include <cmath>|0
src/util/clock.h|#include "game/board.h"|1
src/render/draw.cpp|#include "game/board.h"|1
src/render/draw.cpp|#include "screens/button.h"|1
src/render/draw.cpp|#include <SDL.h>|0
src/render/draw.cpp|#include "util/argb_color.h"|0
src/screens/button.cpp|#include "app/event_pump.h"|1
src/screens/button.cpp|#include "render/draw.h"|0
src/screens/button.cpp|#include "game/input_state.h"|0
src/app/main.cpp|#include "screens/game_screen.h"|0
tools/sim/sim_match.cpp|#include "render/draw.h"|1
tools/sim/sim_match.cpp|#include <SDL.h>|1
tools/sim/sim_match.cpp|#include "sim_match.h"|0
tools/sim/sim_match.cpp|#include "game/rule_steps.h"|0
CASES

[ "$failed" -eq 0 ] && echo "ok"
exit "$failed"
