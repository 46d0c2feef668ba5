#include "render/texture_cache.h"

#include "render/ascii_strings.h"
#include "render/mipmap_levels.h"
#include "render/png_file_decode.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>

TextureCache textureCache = {nullptr, 0};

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

    GLfloat wrap = clamp ? static_cast<GLfloat>(GL_CLAMP) : static_cast<GLfloat>(GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return 1;
}

// The one layout every picture is converted to: 32 bits, the bytes red,
// green, blue, alpha in memory order.
static SDL_PixelFormat rgbaFormat()
{
    SDL_PixelFormat format = {};
    format.palette = nullptr;
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    format.Rshift = 0;
    format.Gshift = 8;
    format.Bshift = 16;
    format.Ashift = 24;
    format.Rmask = 0x000000FF;
    format.Gmask = 0x0000FF00;
    format.Bmask = 0x00FF0000;
    format.Amask = 0xFF000000;
    format.colorkey = 0;
    format.alpha = 0;
    return format;
}

void uploadImage(const char* path, int clamp)
{
    SDL_Surface* decoded = decodePngFile(path);
    if (decoded == nullptr)
        return;
    SDL_PixelFormat format = rgbaFormat();
    SDL_Surface* image = SDL_ConvertSurface(decoded, &format, 0);
    SDL_FreeSurface(decoded);
    if (image == nullptr)
        return;
    if (SDL_LockSurface(image) == 0) {
        // 32-bit rows are never padded, so the pixels are one packed block.
        if (image->pitch == image->w * 4)
            uploadPixels(static_cast<unsigned*>(image->pixels), image->w, image->h, clamp);
        SDL_UnlockSurface(image);
    }
    SDL_FreeSurface(image);
}

unsigned loadTexture(const char* path, int clamp)
{
    for (int i = 0; i < textureCache.count; ++i)
        if (equalIgnoringAsciiCase(path, textureCache.entries[i].path))
            return textureCache.entries[i].textureName;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    uploadImage(path, clamp);

    // Grown one entry at a time: the game loads a few dozen pictures at most.
    char* copy = copyString(path);
    std::size_t bytes = (static_cast<std::size_t>(textureCache.count) + 1) * sizeof(TextureEntry);
    TextureEntry* grown = copy ? static_cast<TextureEntry*>(std::realloc(textureCache.entries, bytes)) : nullptr;
    if (grown == nullptr) {
        // Out of memory: the name still works, it is only not remembered.
        std::free(copy);
        return name;
    }
    textureCache.entries = grown;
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
