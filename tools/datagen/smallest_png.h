#pragma once
#include <string>

// Writes width x height straight (not premultiplied) RGBA pixels, row by
// row, as the smallest PNG file found that decodes to exactly the same
// pixels: the fewest channels the picture allows (grey or RGB where every
// pixel is opaque, a palette where it has at most 256 colours), each of
// libpng's row filters and its adaptive choice, zlib level 9 with a few
// strategies. The same pixels always give the same bytes. Returns false
// when the file cannot be written.
bool writeSmallestPng(const std::string& path, int width, int height, const unsigned char* rgba);
