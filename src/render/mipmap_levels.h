#pragma once
#include <cstddef>
#include <cstdint>

// The mipmap chain of an image, computed without GL from its summed-area
// table.
//
// Pixels are 32-bit words R | G << 8 | B << 16 | A << 24 (the bytes red,
// green, blue, alpha in memory order on a little-endian machine), rows
// packed without gaps.
//
// A fully transparent pixel (alpha 0) is first cleared to 0 in all four
// bytes, so it counts as black in the reduced levels.
//
// Levels 1, 2, ... halve the previous size (integer division, never below
// 1) until 1 x 1. Every level is cut from the full-size image: with
// sx = W / lw and sy = H / lh, texel (j, i) covers the sx x sy cell whose
// top-left pixel is (j * sx, i * sy), and takes the mean of that cell
// without its first row and first column. A plain halving therefore
// keeps pixel (2j + 1, 2i + 1) as it is. In an image one pixel wide or
// high that leaves nothing to average, so there the whole cell is used.
// Means are truncated; a texel whose mean alpha is 0 is 0 in all bytes.

// Bytes of the one working block that reduceMipmapLevels needs for a
// width x height image, or 0 when the image is empty or impossibly large.
std::size_t mipmapBufferBytes(int width, int height);

// Size of the level after lw x lh. Returns 0 when lw x lh is already 1 x 1.
int nextMipmapSize(int& lw, int& lh);

// Receives the levels in order, level 0 being the cleared image itself.
typedef void (*MipmapLevelSink)(int level, int width, int height, const std::uint32_t* texels, void* user);

// Clears the transparent pixels in place, computes every reduced level in
// buffer (mipmapBufferBytes bytes, aligned as std::malloc aligns), then
// hands level 0 and each reduced level to sink.
void reduceMipmapLevels(std::uint32_t* pixels, int width, int height, void* buffer,
                        MipmapLevelSink sink, void* user);
