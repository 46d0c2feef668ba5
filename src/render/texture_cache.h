#pragma once
#include <cstddef>

// Every picture is loaded once into an OpenGL texture, with mipmap levels
// we compute ourselves from summed-area tables, and remembered by its path
// so that a change of video mode can upload it again under the same name.
struct TextureEntry {
    char* path;            // as the first caller gave it; never freed
    unsigned textureName;  // the GL texture name
    int clamp;             // non-zero: clamp the edges, 0: repeat
};

struct TextureCache {
    TextureEntry* entries;
    int count;
};

extern TextureCache textureCache;

// What the table of entries grows with: std::realloc. Tests put a failing
// one in its place.
extern void* (*textureTableRealloc)(void* block, std::size_t bytes);

// Returns the texture name for path, loading it on first use. Paths are
// compared without regard to the case of ASCII letters. A file that cannot
// be read still gets a (empty) texture name. When there is no memory for
// one more entry, the picture is not loaded and 0 is returned; the entries
// already there stay as they were.
unsigned loadTexture(const char* path, int clamp);

// Fills the texture bound to GL_TEXTURE_2D from the PNG file. A file that
// cannot be read or decoded leaves the texture without an image and
// without parameters, and is named on standard error with the reason:
// "<path>: not a picture the game can read (<reason>)".
void uploadImage(const char* path, int clamp);

// The upload itself, from width x height pixels in memory (see
// mipmap_levels.h for the layout): clears the transparent pixels in place,
// uploads level 0 and every reduced level, then sets the filters and the
// wrap. Returns 0, uploading nothing, when the one working block of the
// upload cannot be had.
int uploadPixels(unsigned* pixels, int width, int height, int clamp);

// Uploads every cached image again under its existing name.
void reloadTextures();
