#pragma once
#include <cstdint>
#include <string>
#include <vector>

// PNG files written by hand, byte by byte, with uncompressed deflate
// blocks and filter 0 on every row: what a test writes is exactly what the
// file holds, with no encoder between the two.

// Any of the layouts a PNG file can hold. Samples are given at the file's
// bit depth, pixel after pixel, row after row, each pixel's channels in
// the file's order (grey; grey, alpha; red, green, blue; red, green,
// blue, alpha; or one palette index).
struct PngLayout {
    int width, height;
    int colourType;   // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth;     // 1, 2, 4, 8 or 16, as the colour type allows
    bool interlaced;  // Adam7
    std::vector<std::uint16_t> samples;
    std::vector<std::uint32_t> palette; // R | G << 8 | B << 16 per entry; a PLTE chunk when not empty
    std::vector<unsigned char> trns;    // the tRNS chunk's data; no chunk when empty
};

// The samples each pixel of a colour type has.
int pngChannels(int colourType);

// The whole file: signature, IHDR, PLTE, tRNS, IDAT, IEND.
std::vector<unsigned char> pngBytes(const PngLayout& layout);

// Writes width x height RGBA pixels (R | G << 8 | B << 16 | A << 24 per
// word, rows top to bottom) as an 8-bit RGBA PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);

// Any file, byte by byte.
//
// Both return false when the file could not be written completely, after
// one line on stderr with the path and the system's reason; a test that
// writes a fixture must stop there (ASSERT_TRUE), or it would go on testing
// a file that is not what it meant.
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
