#include "fuzz_harness.h"

#include "render/texture_cache.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

// Xlib keeps a few strings from opening the display until the process
// ends; the leak checker of a sanitizer build is told so here, which
// covers the fuzzers and the corpus replays alike.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\n";
}

void openFuzzWindow()
{
    static bool open = false;
    if (open)
        return;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "fuzz: no video: %s\n", SDL_GetError());
        std::exit(1);
    }
    // No SDL_Quit at exit: the GL driver stays loaded, so the leak check
    // at exit can name what the window system keeps for the whole run.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(640, 512, 0, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "fuzz: no OpenGL window: %s\n", SDL_GetError());
        std::exit(1);
    }
    glViewport(0, 0, 640, 512);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 640, 512, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    open = true;
}

static std::string scratchDir;

static void removeScratchDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchDir, ignored);
}

std::string fuzzInputPath(const char* fileName)
{
    if (scratchDir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: mkdtemp");
            std::exit(1);
        }
        scratchDir = pattern;
        std::atexit(removeScratchDir);
    }
    return scratchDir + "/" + fileName;
}

void writeFuzzInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && (size == 0 || std::fwrite(data, 1, size, file) == size);
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    if (!written) {
        std::fprintf(stderr, "fuzz: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(1);
    }
}

void forgetCachedTextures()
{
    for (int i = 0; i < textureCache.count; ++i) {
        GLuint name = textureCache.entries[i].textureName;
        glDeleteTextures(1, &name);
        std::free(textureCache.entries[i].path); // copied with malloc
    }
    std::free(textureCache.entries);
    textureCache.entries = nullptr;
    textureCache.count = 0;
}
