#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGBA pixels (R | G << 8 | B << 16 | A << 24 per
// word, rows top to bottom) as a PNG file with uncompressed deflate
// blocks: enough for SDL_image to read back exactly what the test means.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);

// Any file, byte by byte.
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
