#pragma once
#include <cstdint>

// Every picture of the game is a PNG file, read here with libpng into the
// one pixel layout the texture cache uploads: 32-bit words
// R | G << 8 | B << 16 | A << 24 (the bytes red, green, blue, alpha in
// memory order), rows top to bottom with no gaps.
//
// Whatever the file holds, it comes out as 8-bit RGBA:
//   - palette entries and grey levels of 1, 2 or 4 bits are expanded to
//     8-bit colours (a grey level g becomes (g, g, g));
//   - a tRNS chunk turns into alpha: the palette's alpha table, or the one
//     grey level or RGB colour (compared at the file's full bit depth)
//     that is fully transparent;
//   - 16-bit samples keep their high byte (0x12FF becomes 0x12);
//   - a file without alpha gets alpha 255 everywhere;
//   - interlaced files are put together whole.
// No gamma is applied: the samples are used as stored, as the pictures
// were drawn, whatever gAMA, sRGB or iCCP chunks say.
//
// Before libpng sees the file, its chunks are walked: a file that lacks
// the PNG signature, or whose chunks do not all lie inside it up to and
// including IEND, is not decoded. CRCs and everything inside the chunks
// are libpng's to check; a damaged critical chunk (header, palette, image
// data, end) fails the picture, a damaged ancillary one is skipped.

struct DecodedPicture {
    std::uint32_t* pixels; // width * height words from std::malloc, or null
    int width;
    int height;
    char failure[160];     // why there are no pixels: a short phrase
};

// Decodes the PNG file at path. Returns 1 with the pixels, which the
// caller frees with std::free; or 0 with no pixels and the reason in
// picture.failure. Writes nothing anywhere.
int decodePngFile(const char* path, DecodedPicture& picture);

// Pictures larger than this on either side, or with more pixels in all,
// are refused: no picture of the game comes near, and a damaged header
// must not make the game reserve gigabytes.
const int largestPictureSide = 16384;
const long long largestPicturePixels = 64ll * 1024 * 1024;
