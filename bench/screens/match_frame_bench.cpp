// CPU time of one drawn match frame (everything but its 10 ms sleep: the
// drawing, the rule steps between the drawing steps, and the buffer swap)
// in the game's 960 x 768 window, with the smoke pool empty and full.
// Run under a display with Mesa's software renderer:
//   scripts/with-display.sh build-game/bench/screens/vantrel-bench-screens
#include "app/startup.h"
#include "app/video_mode.h"
#include "game/input_state.h"
#include "game/match_state.h"
#include "render/bitmap_font.h"
#include "render/texture_handles.h"
#include "screens/game_screen.h"
#include "screens/smoke.h"
#include "util/clock.h"

#include <SDL.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void openGame()
{
    static bool open = false;
    if (open)
        return;
    if (chdir(VANTREL_SOURCE_DIR) != 0 || SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "cannot start: %s\n", SDL_GetError());
        std::exit(1);
    }
    setVideoMode(2);
    loadGameTextures();
    gameFont.load("data/vera24.fnt");
    open = true;
}

// A three-person match in its first turn, the pointer on the top card so
// that its destinations are marked, the column already slid in.
void setUpMatch(bool fullSmoke)
{
    openGame();
    useManualClock(100000);
    startNewGame(3);
    input.mouseX = 576;
    input.mouseY = 40;
    advanceManualClock(1000);
    std::memset(particles, 0, sizeof particles);
    if (fullSmoke) {
        for (int k = 0; k < PARTICLE_COUNT; k++) {
            Particle& p = particles[k];
            p.life = 100 + k % 100;
            p.x = static_cast<float>(40 + (k * 37) % 440);
            p.y = static_cast<float>(40 + (k * 53) % 440);
            p.angle = static_cast<float>(k % 180);
            p.texture = smokeTexture;
        }
    }
}

void drawnMatchFrame(benchmark::State& state, bool fullSmoke)
{
    setUpMatch(fullSmoke);
    const int now = clockTicks();
    for (auto _ : state) {
        drawMatchFrame(now);
        SDL_GL_SwapBuffers();
    }
}

void BM_MatchFrameNoSmoke(benchmark::State& state) { drawnMatchFrame(state, false); }
void BM_MatchFrameFullSmoke(benchmark::State& state) { drawnMatchFrame(state, true); }

// Mesa's software renderer draws on worker threads: count the whole process.
BENCHMARK(BM_MatchFrameNoSmoke)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchFrameFullSmoke)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
