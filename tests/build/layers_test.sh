#!/bin/sh
# The layer rule against planted faults. Includes: cmake/check_layers.cmake
# against small trees of one include each; the includes that point down
# the layers pass, every wrong-way one stops it. Links: a copy of the
# project's build files with one wrong-way link planted, configured; the
# configure must stop with a line naming the link.
# Usage: layers_test.sh SOURCE_DIR
src="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A kill or Ctrl-C ends the script (and so runs the cleanup above).
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
failed=0

# file | line | 0 passes, 1 is refused
while IFS='|' read -r file line refused; do
    rm -rf "$work/tree" && mkdir -p "$work/tree/$(dirname "$file")"
    printf '%s\nint x;\n' "$line" >"$work/tree/$file"
    if cmake -DSOURCE_DIR="$work/tree" -P "$src/cmake/check_layers.cmake" >"$work/out" 2>&1; then got=0; else got=1; fi
    if [ "$got" -ne "$refused" ]; then
        echo "FAIL: $file with $line: expected $([ "$refused" -eq 1 ] && echo refused || echo passed)"
        cat "$work/out"
        failed=1
    elif [ "$refused" -eq 1 ] && ! grep -qF "$file: #include ${line##*include }" "$work/out"; then
        echo "FAIL: $file with $line: the message does not name the file and the include"
        cat "$work/out"
        failed=1
    fi
done <<'CASES'
src/game/turn.cpp|#include "render/draw.h"|1
src/game/turn.cpp|#include <render/draw.h>|1
src/game/turn.cpp|#include "screens/game_screen.h"|1
src/game/turn.cpp|#include "app/startup.h"|1
src/game/turn.cpp|#include "platform/platform.h"|1
src/game/turn.cpp|#include <SDL.h>|1
src/game/turn.cpp|#include "SDL.h"|1
src/game/turn.cpp|#include <GL/gl.h>|1
src/game/turn.cpp|#  include "render/draw.h"|1
src/game/turn.cpp|#include "../render/draw.h"|1
src/game/turn.cpp|#include <../render/draw.h>|1
src/game/turn.cpp|#include "util/clock.h"|0
src/game/turn.cpp|#include <util/clock.h>|0
src/game/turn.cpp|#include <cmath>|0
src/util/clock.h|#include "game/board.h"|1
src/util/clock.h|#include <game/board.h>|1
src/render/draw.cpp|#include "game/board.h"|1
src/render/draw.cpp|#include <screens/button.h>|1
src/render/draw.cpp|#include "platform/main_loop.h"|1
src/render/draw.cpp|#include <SDL.h>|0
src/render/draw.cpp|#include "util/argb_color.h"|0
src/render/texture_cache.cpp|#include "platform/platform.h"|0
src/render/draw.cpp|#include "audio/sound.h"|1
src/game/turn.cpp|#include "audio/sound.h"|1
src/util/settings.cpp|#include <audio/mixer.h>|1
src/audio/sound.cpp|#include "screens/match_sounds.h"|1
src/audio/sound.cpp|#include "game/match_state.h"|1
src/audio/sound.cpp|#include "app/startup.h"|1
src/audio/sound.cpp|#include "render/regular_file.h"|0
src/audio/sound.cpp|#include "platform/audio_output.h"|0
src/audio/sound.cpp|#include "util/settings.h"|0
src/screens/match_sounds.cpp|#include "audio/sound.h"|0
src/app/event_pump.cpp|#include "audio/sound.h"|0
src/platform/audio_output_desktop.cpp|#include "audio/mixer.h"|1
src/platform/main_loop_web.cpp|#include "audio/sound.h"|0
tools/sim/sim_match.cpp|#include "audio/sound.h"|1
src/screens/button.cpp|#include "app/event_pump.h"|1
src/screens/button.cpp|#include <app/event_pump.h>|1
src/screens/button.cpp|#include "render/draw.h"|0
src/screens/button.cpp|#include "game/input_state.h"|0
src/screens/menu_screen.cpp|#include <platform/platform.h>|0
src/app/main.cpp|#include "screens/game_screen.h"|0
src/app/startup.cpp|#include "platform/platform.h"|0
src/app/startup.cpp|#include "platform/main_loop.h"|1
src/platform/platform_desktop.cpp|#include "render/draw.h"|1
src/platform/platform_desktop.cpp|#include <app/startup.h>|1
src/platform/platform_desktop.cpp|#include "platform/main_loop.h"|1
src/platform/platform_desktop.cpp|#include <SDL.h>|0
src/platform/main_loop_web.cpp|#include "app/startup.h"|0
src/online/online_session.cpp|#include "protocol/protocol_messages.h"|0
src/online/online_session.cpp|#include "util/clock.h"|0
src/online/online_session.cpp|#include "render/draw.h"|1
src/online/online_session.cpp|#include "screens/button.h"|1
src/online/online_session.cpp|#include "platform/platform.h"|1
src/online/transport_linux.cpp|#include <SDL.h>|1
src/online/transport_linux.cpp|#include <GL/gl.h>|1
src/game/turn.cpp|#include "online/online_session.h"|1
src/protocol/match_view.cpp|#include "online/transport.h"|1
src/screens/button.cpp|#include "online/online_session.h"|0
src/app/startup.cpp|#include "online/online_address.h"|0
src/platform/main_loop_web.cpp|#include "game/match_state.h"|0
src/platform/main.cpp|#include "platform/main_loop.h"|0
tools/sim/sim_match.cpp|#include "render/draw.h"|1
tools/sim/sim_match.cpp|#include <render/draw.h>|1
tools/sim/sim_match.cpp|#include <SDL.h>|1
tools/sim/sim_match.cpp|#include "sim_match.h"|0
tools/sim/sim_match.cpp|#include "game/rule_steps.h"|0
src/server/net_http.cpp|#include "render/draw.h"|1
src/server/net_http.cpp|#include "screens/button.h"|1
src/server/net_http.cpp|#include <SDL.h>|1
src/server/net_http.cpp|#include <GL/gl.h>|1
src/server/net_http.cpp|#include "game/board.h"|0
src/server/net_http.cpp|#include "util/clock.h"|0
src/server/net_http.cpp|#include <boost/beast/http.hpp>|0
src/game/turn.cpp|#include "server/hub.h"|1
CASES

# The links. The copy holds the project's build files and sources (not
# tests/ nor bench/: both are off here); one configure sets up the build
# folder, then each case plants its line at the end of one CMakeLists.txt
# and configures again. The untouched copy must configure.
mkdir -p "$work/project"
cp -R "$src/CMakeLists.txt" "$src/cmake" "$src/src" "$src/tools" "$src/packaging" "$work/project/"
configure() {
    cmake -S "$work/project" -B "$work/build" -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF >"$work/out" 2>&1
}
if ! configure; then
    echo "FAIL: the copy of the project does not configure as it is"
    cat "$work/out"
    exit 1
fi

# CMakeLists.txt | planted line | the message the configure must stop with
# (CMake wraps long messages: spaces and line ends count as one space)
while IFS='|' read -r list line message; do
    cp "$work/project/$list" "$work/list.orig"
    printf '%s\n' "$line" >>"$work/project/$list"
    if configure; then
        echo "FAIL: $line in $list: the configure passed"
        failed=1
    elif ! tr -s ' \n' '  ' <"$work/out" | grep -qF "$message"; then
        echo "FAIL: $line in $list: no line '$message'"
        cat "$work/out"
        failed=1
    fi
    cp "$work/list.orig" "$work/project/$list"
done <<'CASES'
src/game/CMakeLists.txt|target_link_libraries(vantrel_rules INTERFACE vantrel_render)|vantrel_rules links vantrel_render, but may link only: vantrel_util
src/game/CMakeLists.txt|target_link_libraries(vantrel_rules PRIVATE vantrel_screens)|vantrel_rules links vantrel_screens, but may link only: vantrel_util
src/game/CMakeLists.txt|target_link_libraries(vantrel_rules PUBLIC SDL)|vantrel_rules links SDL, but may link only: vantrel_util
src/util/CMakeLists.txt|target_link_libraries(vantrel_util INTERFACE $<$<BOOL:1>:vantrel_rules>)|vantrel_util links vantrel_rules, but may link only: nothing
src/render/CMakeLists.txt|target_link_libraries(vantrel_render INTERFACE vantrel_screens)|vantrel_render links vantrel_screens, but may link only: vantrel_platform, vantrel_util
src/platform/CMakeLists.txt|target_link_libraries(vantrel_platform INTERFACE vantrel_render)|vantrel_platform links vantrel_render, but may link only: nothing
src/screens/CMakeLists.txt|target_link_libraries(vantrel_screens PRIVATE vantrel_app)|vantrel_screens links vantrel_app
tools/sim/CMakeLists.txt|target_link_libraries(vantrel_sim INTERFACE vantrel_render)|vantrel_sim links vantrel_render
tools/sim/CMakeLists.txt|target_link_libraries(vantrel_sim PRIVATE vantrel_audio)|vantrel_sim links vantrel_audio
src/game/CMakeLists.txt|target_link_libraries(vantrel_rules PUBLIC vantrel_audio)|vantrel_rules links vantrel_audio, but may link only: vantrel_util
src/render/CMakeLists.txt|target_link_libraries(vantrel_render PRIVATE vantrel_audio)|vantrel_render links vantrel_audio, but may link only: vantrel_platform, vantrel_util
src/audio/CMakeLists.txt|target_link_libraries(vantrel_audio PUBLIC vantrel_screens)|vantrel_audio links vantrel_screens, but may link only: vantrel_render, vantrel_platform, vantrel_util
src/audio/CMakeLists.txt|target_link_libraries(vantrel_audio INTERFACE vantrel_rules)|vantrel_audio links vantrel_rules
src/server/CMakeLists.txt|target_link_libraries(vantrel_server_net PUBLIC SDL)|vantrel_server_net links SDL
src/server/CMakeLists.txt|target_link_libraries(vantrel-server PRIVATE GL)|vantrel-server links GL
src/online/CMakeLists.txt|target_link_libraries(vantrel_online PRIVATE vantrel_render)|vantrel_online links vantrel_render
src/online/CMakeLists.txt|target_link_libraries(vantrel_online PUBLIC SDL)|vantrel_online links SDL
CASES

[ "$failed" -eq 0 ] && echo "ok"
exit "$failed"
