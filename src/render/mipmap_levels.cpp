#include "render/mipmap_levels.h"

#include <limits>

// Each pixel of the tables holds four running sums, red, green, blue and
// alpha, side by side: the four corners of a cell are then four reads of
// neighbouring words. 64-bit sums keep images of any size exact (32 bits
// overflow past 8,421,504 opaque white pixels).
typedef std::int64_t ChannelSum;

void clearTransparentPixels(std::uint32_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if ((pixels[i] >> 24) == 0)
            pixels[i] = 0;
}

std::size_t mipmapBufferBytes(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::size_t perPixel = 4 * sizeof(ChannelSum) + sizeof(std::uint32_t);
    if (pixels > std::numeric_limits<std::size_t>::max() / perPixel)
        return 0;
    return pixels * perPixel;
}

int nextMipmapSize(int& lw, int& lh)
{
    if (lw <= 1 && lh <= 1)
        return 0;
    lw = lw / 2 > 0 ? lw / 2 : 1;
    lh = lh / 2 > 0 ? lh / 2 : 1;
    return 1;
}

static void buildTables(const std::uint32_t* pixels, int width, int height, ChannelSum* sums)
{
    std::size_t rowWords = 4 * static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
        ChannelSum* out = sums + y * rowWords;
        const ChannelSum* above = y > 0 ? out - rowWords : nullptr;
        ChannelSum run[4] = {0, 0, 0, 0};
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            run[0] += p & 0xFF;
            run[1] += (p >> 8) & 0xFF;
            run[2] += (p >> 16) & 0xFF;
            run[3] += p >> 24;
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = above ? above[4 * x + c] + run[c] : run[c];
        }
    }
}

static std::uint32_t packMeans(const ChannelSum* sum, ChannelSum count)
{
    ChannelSum alpha = sum[3] / count;
    if (alpha == 0)
        return 0;
    return static_cast<std::uint32_t>(sum[0] / count & 0xFF)
         | static_cast<std::uint32_t>(sum[1] / count & 0xFF) << 8
         | static_cast<std::uint32_t>(sum[2] / count & 0xFF) << 16
         | static_cast<std::uint32_t>(alpha & 0xFF) << 24;
}

// Cells of at least 2 x 2 pixels: the mean over x0 < x <= x1, y0 < y <= y1.
static void reduceInner(const ChannelSum* sums, int width, int sx, int sy, int lw, int lh, std::uint32_t* texels)
{
    std::size_t rowWords = 4 * static_cast<std::size_t>(width);
    ChannelSum count = static_cast<ChannelSum>(sx - 1) * (sy - 1);
    for (int i = 0; i < lh; ++i) {
        const ChannelSum* top = sums + static_cast<std::size_t>(i) * sy * rowWords;
        const ChannelSum* bottom = top + static_cast<std::size_t>(sy - 1) * rowWords;
        for (int j = 0; j < lw; ++j) {
            std::size_t x0 = 4 * static_cast<std::size_t>(j) * sx;
            std::size_t x1 = x0 + 4 * static_cast<std::size_t>(sx - 1);
            ChannelSum cell[4];
            for (int c = 0; c < 4; ++c)
                cell[c] = bottom[x1 + c] - top[x1 + c] - bottom[x0 + c] + top[x0 + c];
            *texels++ = packMeans(cell, count);
        }
    }
}

// Cells of an image one pixel wide or high: the mean of the whole cell.
static void reduceWhole(const ChannelSum* sums, int width, int sx, int sy, int lw, int lh, std::uint32_t* texels)
{
    auto at = [&](int x, int y, int c) -> ChannelSum {
        if (x < 0 || y < 0)
            return 0;
        return sums[(static_cast<std::size_t>(y) * width + x) * 4 + c];
    };
    ChannelSum count = static_cast<ChannelSum>(sx) * sy;
    for (int i = 0; i < lh; ++i) {
        for (int j = 0; j < lw; ++j) {
            int x0 = j * sx, y0 = i * sy;
            int x1 = x0 + sx - 1, y1 = y0 + sy - 1;
            ChannelSum cell[4];
            for (int c = 0; c < 4; ++c)
                cell[c] = at(x1, y1, c) - at(x0 - 1, y1, c) - at(x1, y0 - 1, c) + at(x0 - 1, y0 - 1, c);
            *texels++ = packMeans(cell, count);
        }
    }
}

void reduceMipmapLevels(const std::uint32_t* pixels, int width, int height, void* buffer,
                        MipmapLevelSink sink, void* user)
{
    std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    ChannelSum* sums = static_cast<ChannelSum*>(buffer);
    std::uint32_t* texels = reinterpret_cast<std::uint32_t*>(sums + 4 * count);
    buildTables(pixels, width, height, sums);

    int lw = width, lh = height, level = 0;
    while (nextMipmapSize(lw, lh)) {
        ++level;
        int sx = width / lw, sy = height / lh;
        if (sx > 1 && sy > 1)
            reduceInner(sums, width, sx, sy, lw, lh, texels);
        else
            reduceWhole(sums, width, sx, sy, lw, lh, texels);
        sink(level, lw, lh, texels, user);
    }
}
