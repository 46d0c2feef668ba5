// Image files of any content through the real upload: decoded by
// SDL_image, converted to RGBA, transparent pixels cleared, level 0 and
// every reduced level uploaded into one texture of a live GL context.
// uploadImage is called directly: loadTexture would return the texture of
// the first input for the same path and upload nothing more.

#include "fuzz_harness.h"

#include "render/texture_cache.h"

#include <GL/gl.h>

static GLuint texture = 0;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    openFuzzWindow();
    glGenTextures(1, &texture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzInputPath("input.img");
    writeFuzzInput(path, data, size);
    glBindTexture(GL_TEXTURE_2D, texture);
    uploadImage(path.c_str(), 1);
    glFinish();
    return 0;
}
