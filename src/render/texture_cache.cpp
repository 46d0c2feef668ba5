#include "render/texture_cache.h"

#include "platform/platform.h"
#include "render/ascii_strings.h"
#include "render/mipmap_levels.h"
#include "render/png_file_decode.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

TextureCache textureCache = {nullptr, 0};

void* (*textureTableRealloc)(void* block, std::size_t bytes) = std::realloc;

static void uploadLevel(int level, int width, int height, const std::uint32_t* texels, void*)
{
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
}

int uploadPixels(unsigned* pixels, int width, int height, int clamp)
{
    static_assert(sizeof(unsigned) == sizeof(std::uint32_t), "pixels are 32-bit words");
    std::size_t bytes = mipmapBufferBytes(width, height);
    void* buffer = bytes != 0 ? std::malloc(bytes) : nullptr;
    if (buffer == nullptr)
        return 0;
    reduceMipmapLevels(reinterpret_cast<std::uint32_t*>(pixels), width, height, buffer, uploadLevel, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    std::free(buffer);

    GLfloat wrap = static_cast<GLfloat>(clamp ? clampedWrapMode() : GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return 1;
}

void uploadImage(const char* path, int clamp)
{
    DecodedPicture picture;
    if (!decodePngFile(path, picture)) {
        std::fprintf(stderr, "%s: not a picture the game can read (%s)\n", path, picture.failure);
        return;
    }
    uploadPixels(reinterpret_cast<unsigned*>(picture.pixels), picture.width, picture.height, clamp);
    std::free(picture.pixels);
}

unsigned loadTexture(const char* path, int clamp)
{
    for (int i = 0; i < textureCache.count; ++i)
        if (equalIgnoringAsciiCase(path, textureCache.entries[i].path))
            return textureCache.entries[i].textureName;

    // Room for the entry and its path first, so that running out of
    // memory leaves nothing half done: a failed realloc keeps the old
    // table as it was, and no texture has been made yet. The table grows
    // one entry at a time: the game loads a few dozen pictures at most.
    std::size_t bytes = (static_cast<std::size_t>(textureCache.count) + 1) * sizeof(TextureEntry);
    TextureEntry* grown = static_cast<TextureEntry*>(textureTableRealloc(textureCache.entries, bytes));
    if (grown == nullptr)
        return 0;
    textureCache.entries = grown;
    char* copy = copyString(path);
    if (copy == nullptr)
        return 0; // the spare entry is used by the next picture

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    uploadImage(path, clamp);
    textureCache.entries[textureCache.count] = TextureEntry{copy, name, clamp};
    ++textureCache.count;
    return name;
}

void reloadTextures()
{
    for (int i = 0; i < textureCache.count; ++i) {
        glBindTexture(GL_TEXTURE_2D, textureCache.entries[i].textureName);
        uploadImage(textureCache.entries[i].path, textureCache.entries[i].clamp);
    }
}
