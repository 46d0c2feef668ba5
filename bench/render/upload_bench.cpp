// Uploading a picture with its whole mipmap chain: our summed-area-table
// upload against GLU's gluBuild2DMipmaps, on the same RGBA pixels in the
// same GL context, and against the floor of both, the bare glTexImage2D
// calls of the same levels. Ours should take no longer than GLU's.

#include "bench_window.h"
#include "render/texture_cache.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

// A noisy picture with about one pixel in eight fully transparent.
static std::vector<unsigned> noisePicture(int size)
{
    std::vector<unsigned> pixels(static_cast<std::size_t>(size) * size);
    std::uint32_t state = 12345;
    for (unsigned& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = state;
        if ((state >> 5) % 8 == 0)
            p &= 0x00FFFFFFu;
    }
    return pixels;
}

static void setUpTexture(benchmark::State& state, std::vector<unsigned>& pixels)
{
    int size = static_cast<int>(state.range(0));
    pixels = noisePicture(size);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
}

// Both uploads start from a fresh copy of the picture (ours clears the
// transparent pixels in place), so both pay for the same copy.

static void summedAreaUpload(benchmark::State& state)
{
    std::vector<unsigned> source, pixels;
    setUpTexture(state, source);
    int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        pixels = source;
        uploadPixels(pixels.data(), size, size, 1);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}

static void gluMipmapUpload(benchmark::State& state)
{
    std::vector<unsigned> source, pixels;
    setUpTexture(state, source);
    int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        pixels = source;
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}

// The floor under both: the same copy and only the glTexImage2D calls of a
// whole chain of the same level sizes, with nothing computed.
static void bareLevelUploads(benchmark::State& state)
{
    std::vector<unsigned> source, pixels;
    setUpTexture(state, source);
    int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        pixels = source;
        int level = 0;
        for (int s = size; s >= 1; s /= 2)
            glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}

BENCHMARK(summedAreaUpload)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(gluMipmapUpload)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(bareLevelUploads)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarksInAWindow(argc, argv);
}
