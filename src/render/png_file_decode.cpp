#include "render/png_file_decode.h"

#include <SDL_image.h>

#include <cstring>

// 1 when the file holds the PNG signature and a whole run of chunks ending
// with IEND, else 0; the CRCs are left to the decoder. A chunk is a 4-byte
// big-endian data length (at most 2^31 - 1), a 4-byte type, the data and
// a 4-byte CRC. Leaves the position at the start of the file.
static int hasWholePngChunks(SDL_RWops* file)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    long end = SDL_RWseek(file, 0, RW_SEEK_END);
    unsigned char header[8];
    int whole = 0;
    if (end >= 8 && SDL_RWseek(file, 0, RW_SEEK_SET) == 0 && SDL_RWread(file, header, 8, 1) == 1
        && std::memcmp(header, signature, 8) == 0) {
        long position = 8;
        while (end - position >= 12 && SDL_RWseek(file, position, RW_SEEK_SET) == position
               && SDL_RWread(file, header, 8, 1) == 1) {
            unsigned long length = static_cast<unsigned long>(header[0]) << 24 | static_cast<unsigned long>(header[1]) << 16
                                 | static_cast<unsigned long>(header[2]) << 8 | header[3];
            if (length > 0x7FFFFFFFul || length > static_cast<unsigned long>(end - position - 12))
                break;
            position += 12 + static_cast<long>(length);
            if (std::memcmp(header + 4, "IEND", 4) == 0) {
                whole = 1;
                break;
            }
        }
    }
    SDL_RWseek(file, 0, RW_SEEK_SET);
    return whole;
}

SDL_Surface* decodePngFile(const char* path)
{
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr)
        return nullptr;
    SDL_Surface* image = hasWholePngChunks(file) ? IMG_LoadPNG_RW(file) : nullptr;
    SDL_RWclose(file);
    return image;
}
