#!/bin/sh
# Measures the game against bare floors, side by side in one run, and
# prints one table:
#   - start-up to the first presented frame: vantrel (the menu) against
#     vantrel-bare-start, which only opens the same 960 x 768 OpenGL window,
#     loads the same fourteen pictures with libpng and gluBuild2DMipmaps
#     and presents a frame (median of several runs; goal: ratio <= 1.3);
#   - peak resident memory (VmHWM) of both after 5 s on the first screen
#     (goal: ratio <= 1.2);
#   - our texture upload against gluBuild2DMipmaps, and the floor of both:
#     bare glTexImage2D calls of the same levels (bench/render);
#   - vantrel-sim matches per second.
# Installs what is missing, builds a Release folder first (build-figures,
# or $VANTREL_FIGURES_BUILD) and runs under scripts/with-display.sh.
# VANTREL_FIGURES_RUNS sets the number of start-up runs (default 9). Every
# program it starts is stopped and its temporary folder removed on any
# exit, a kill included.
# Usage: sh bench/figures.sh
set -e
cd "$(dirname "$0")/.."
build=${VANTREL_FIGURES_BUILD:-build-figures}
fail() { echo "figures.sh: $*" >&2; exit 1; }

if [ "$1" != --measure ]; then
    scripts/lib/install-deps.sh scripts/packages/build.txt scripts/packages/test.txt
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_SANITIZE=OFF -DVANTREL_TESTS=OFF \
        -DVANTREL_BENCH=ON >/dev/null
    cmake --build "$build" -j 2 --target vantrel vantrel-bare-start vantrel-first-frame-probe vantrel-sim \
        render_upload_bench >/dev/null
    exec scripts/with-display.sh sh bench/figures.sh --measure
fi

runs=${VANTREL_FIGURES_RUNS:-9}
probe=$(readlink -f "$build/vantrel-first-frame-probe.so")
[ -f "$probe" ] || fail "no probe $build/vantrel-first-frame-probe.so"
# The loader splits LD_PRELOAD at spaces: the probe goes in by its bare
# name, found through LD_LIBRARY_PATH (split at colons only).
probeName=$(basename "$probe")
probeLibs=$(dirname "$probe")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
game=$build/vantrel
bare=$build/vantrel-bare-start

. scripts/lib/cleanup-on-exit.sh
cleanupOnExit figures.sh
work=$(tempFolder) || fail "cannot make a temporary folder"
removeOnExit "$work"
pid=""
atExit '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null'

# Milliseconds from just before the program starts to its first
# SDL_GL_SwapBuffers (the probe ends the program there).
# quietly COMMAND..., for runStep only: becomes COMMAND (exec), its output
# thrown away. The step is then COMMAND itself, whose processes the cleanup
# finds even when a signal to the whole group has ended the step's shell;
# and a redirection around runStep would swallow the line said when a
# signal stops the script.
firstFrameLimit=60
quietly() { exec "$@" >/dev/null 2>&1; }
firstFrame() {
    rm -f "$work/t"
    status=0
    runStep quietly timeout "$firstFrameLimit" env VANTREL_PROBE_T0="$(date +%s%N)" VANTREL_PROBE_OUT="$work/t" \
        VANTREL_PROBE_EXIT=1 LD_LIBRARY_PATH="$probeLibs" LD_PRELOAD="$probeName" "$1" --window || status=$?
    [ "$status" -ne 124 ] || fail "no first frame from $1 within $firstFrameLimit s"
    [ -s "$work/t" ] || fail "$1 ended with status $status before its first frame"
    cat "$work/t"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Peak resident memory in KiB after 5 s past the first presented frame.
peakResident() {
    rm -f "$work/t"
    env VANTREL_PROBE_T0="$(date +%s%N)" VANTREL_PROBE_OUT="$work/t" LD_LIBRARY_PATH="$probeLibs" LD_PRELOAD="$probeName" \
        "$1" --window >/dev/null 2>&1 &
    pid=$!
    tries=0
    while [ ! -s "$work/t" ] && [ $tries -lt 300 ]; do
        kill -0 "$pid" 2>/dev/null || fail "$1 ended before its first frame"
        sleep 0.1
        tries=$((tries + 1))
    done
    [ -s "$work/t" ] || fail "no first frame from $1 within 30 s (the probe wrote nothing to measure after)"
    sleep 5
    awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"
    kill -9 $pid 2>/dev/null
    wait $pid 2>/dev/null || true
    pid=""
}

# Start-up, the two programs taking turns; the first pair only warms the
# file cache.
firstFrame "$game" >/dev/null
firstFrame "$bare" >/dev/null
: >"$work/game-ms"
: >"$work/bare-ms"
i=0
while [ $i -lt "$runs" ]; do
    firstFrame "$game" >>"$work/game-ms"
    firstFrame "$bare" >>"$work/bare-ms"
    i=$((i + 1))
done
gameMs=$(median <"$work/game-ms")
bareMs=$(median <"$work/bare-ms")

: >"$work/game-kb"
: >"$work/bare-kb"
for i in 1 2 3; do
    peakResident "$game" >>"$work/game-kb"
    peakResident "$bare" >>"$work/bare-kb"
done
gameKb=$(median <"$work/game-kb")
bareKb=$(median <"$work/bare-kb")

"$build/bench/render/render_upload_bench" --benchmark_filter='summedAreaUpload|gluMipmapUpload|bareLevelUploads' \
    --benchmark_format=csv 2>/dev/null >"$work/upload.csv"
upload() { awk -F, -v name="\"$1\"" '$1 == name { print $3 }' "$work/upload.csv"; }

simRate=$("$build/vantrel-sim" --matches 100000 --summary | awk '/^matches per second/ { print $4 }')

row() { printf '%-44s %12s %12s %8s   %s\n' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo
row "figure" "vantrel" "floor" "ratio" "goal"
row "start-up to first frame, ms (median of $runs)" "$gameMs" "$bareMs" "$(ratio "$gameMs" "$bareMs")" "<= 1.3"
row "peak resident after 5 s, MiB (median of 3)" "$(mib "$gameKb")" "$(mib "$bareKb")" \
    "$(ratio "$gameKb" "$bareKb")" "<= 1.2"
for size in 512 1024; do
    ours=$(upload summedAreaUpload/$size)
    glu=$(upload gluMipmapUpload/$size)
    bare=$(upload bareLevelUploads/$size)
    row "texture upload ${size}x${size}, ms (vs GLU)" "$(printf '%.2f' "$ours")" "$(printf '%.2f' "$glu")" \
        "$(ratio "$ours" "$glu")" "<= 1"
    row "texture upload ${size}x${size}, ms (vs bare uploads)" "$(printf '%.2f' "$ours")" "$(printf '%.2f' "$bare")" \
        "$(ratio "$ours" "$bare")" ""
done
row "vantrel-sim matches per second" "$simRate" "" "" ""
