#include "render/png_file_decode.h"

#include <SDL_image.h>

SDL_Surface* decodePngFile(const char* path)
{
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr)
        return nullptr;
    // IMG_isPNG reads the signature and puts the position back.
    SDL_Surface* image = IMG_isPNG(file) ? IMG_LoadPNG_RW(file) : nullptr;
    SDL_RWclose(file);
    return image;
}
