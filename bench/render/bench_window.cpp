/*
 * Opens a 640 x 512 OpenGL window through SDL, then runs every registered benchmark while that GL
 * context is current.
 */
#include "bench_window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>

int runBenchmarksInAWindow(int argc, char** argv)
{
    // Without the window the benchmarks' GL calls have no context, so this returns 1 before any
    // benchmark runs.
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || SDL_SetVideoMode(640, 512, 0, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "No OpenGL window: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
