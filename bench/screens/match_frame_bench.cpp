// CPU time of one match frame as the game runs it (runGameFrame) in the
// game's 960 x 768 window: the animation steps that catch up with 15 ms of
// the clock (one or two 10 ms steps, in turn), the drawing, the rule steps
// between the drawing steps, and the buffer swap. The frame's 10 ms sleep
// costs no CPU time. Every frame starts from the same scene: the three cars
// just set off toward their nodes, so they glide and leave smoke, with the
// smoke pool empty and full.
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
#include "util/mersenne_twister.h"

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

enum { FRAME_MS = 15 };

// A three-person match in its first turn, the pointer on the top card so
// that its destinations are marked, the column already slid in, each car
// 200 units (two puffs a step) behind its node.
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
    for (Player& p : players) {
        p.x -= 150;
        p.y += 50;
    }
}

// What the animation steps change, put back before every frame.
struct Scene {
    Particle particles[PARTICLE_COUNT];
    Player players[SEAT_COUNT];
    MersenneTwister effects{0};
};

void save(Scene& scene)
{
    std::memcpy(scene.particles, particles, sizeof particles);
    std::memcpy(scene.players, players, sizeof players);
    scene.effects = effectsRng;
}

void restore(const Scene& scene)
{
    std::memcpy(particles, scene.particles, sizeof particles);
    std::memcpy(players, scene.players, sizeof players);
    effectsRng = scene.effects;
}

void matchFrame(benchmark::State& state, bool fullSmoke)
{
    setUpMatch(fullSmoke);
    runGameFrame(); // the first frame after a while away only sets the animation clock
    static Scene scene;
    save(scene);
    for (auto _ : state) {
        state.PauseTiming();
        restore(scene);
        state.ResumeTiming();
        advanceManualClock(FRAME_MS);
        runGameFrame();
    }
}

void BM_MatchFrameNoSmoke(benchmark::State& state) { matchFrame(state, false); }
void BM_MatchFrameFullSmoke(benchmark::State& state) { matchFrame(state, true); }

// Mesa's software renderer draws on worker threads: count the whole process.
BENCHMARK(BM_MatchFrameNoSmoke)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchFrameFullSmoke)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
