#include "render/mipmap_levels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Level {
    int width, height;
    std::vector<std::uint32_t> texels;
};

void keepLevel(int level, int width, int height, const std::uint32_t* texels, void* user)
{
    auto* levels = static_cast<std::vector<Level>*>(user);
    EXPECT_EQ(level, static_cast<int>(levels->size())) << "levels come in order";
    levels->push_back(Level{width, height, std::vector<std::uint32_t>(texels, texels + std::size_t(width) * height)});
}

// Every level of the image, as the upload hands them to GL: [0] is the
// image itself with its transparent pixels cleared.
std::vector<Level> reduce(std::vector<std::uint32_t> pixels, int width, int height)
{
    std::vector<Level> levels;
    void* buffer = std::malloc(mipmapBufferBytes(width, height));
    reduceMipmapLevels(pixels.data(), width, height, buffer, keepLevel, &levels);
    std::free(buffer);
    return levels;
}

std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return r | g << 8 | b << 16 | a << 24;
}

// A picture where every pixel differs: red from x, green from y.
std::vector<std::uint32_t> gradient(int width, int height)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(rgba(x * 16 + 7, y * 16 + 3, 200, 255 - x - y));
    return pixels;
}

// The means exactly as the game defines them, summed pixel by pixel: the
// cell of texel (j, i) without its first row and column, or all of it in
// an image one pixel thick; truncated; alpha 0 makes the texel 0.
std::vector<std::uint32_t> referenceLevel(const std::vector<std::uint32_t>& cleared, int width, int height, int lw, int lh)
{
    int sx = width / lw, sy = height / lh;
    bool whole = sx == 1 || sy == 1;
    std::vector<std::uint32_t> texels;
    for (int i = 0; i < lh; ++i)
        for (int j = 0; j < lw; ++j) {
            std::uint64_t sum[4] = {}, count = 0;
            for (int y = i * sy + (whole ? 0 : 1); y < i * sy + sy; ++y)
                for (int x = j * sx + (whole ? 0 : 1); x < j * sx + sx; ++x, ++count)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (cleared[std::size_t(y) * width + x] >> (8 * c)) & 0xFF;
            std::uint32_t texel = 0;
            for (int c = 0; c < 4; ++c)
                texel |= std::uint32_t(sum[c] / count) << (8 * c);
            texels.push_back(sum[3] / count == 0 ? 0 : texel);
        }
    return texels;
}

} // namespace

TEST(MipmapLevels, SizesHalveDownToOneByOne)
{
    std::vector<Level> levels = reduce(std::vector<std::uint32_t>(256 * 64, rgba(1, 2, 3, 4)), 256, 64);
    const int expected[][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    ASSERT_EQ(levels.size(), 9u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].width, expected[i][0]) << "level " << i;
        EXPECT_EQ(levels[i].height, expected[i][1]) << "level " << i;
    }
    EXPECT_EQ(reduce({rgba(1, 2, 3, 4)}, 1, 1).size(), 1u) << "a 1 x 1 image has level 0 only";
}

TEST(MipmapLevels, HalvingKeepsTheOddPixelOfEachCell)
{
    std::vector<std::uint32_t> two = {rgba(1, 1, 1, 1), rgba(2, 2, 2, 2), rgba(3, 3, 3, 3), rgba(10, 20, 30, 40)};
    std::vector<Level> levels = reduce(two, 2, 2);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].texels, two);
    EXPECT_EQ(levels[1].texels[0], rgba(10, 20, 30, 40));

    std::vector<std::uint32_t> four = gradient(4, 4);
    levels = reduce(four, 4, 4);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[1].texels, (std::vector<std::uint32_t>{four[1 * 4 + 1], four[1 * 4 + 3], four[3 * 4 + 1], four[3 * 4 + 3]}));

    // Level 2: the mean of the nine pixels x, y in 1..3, truncated.
    unsigned sum[4] = {};
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            for (int c = 0; c < 4; ++c)
                sum[c] += (four[y * 4 + x] >> (8 * c)) & 0xFF;
    EXPECT_EQ(levels[2].texels[0], rgba(sum[0] / 9, sum[1] / 9, sum[2] / 9, sum[3] / 9));
}

TEST(MipmapLevels, TransparencyClearsTexelsAndCountsAsBlack)
{
    // Nine opaque white pixels inside a 4 x 4 image, one of them made
    // fully transparent: it must count as black, not as white.
    std::vector<std::uint32_t> pixels(16, rgba(255, 255, 255, 255));
    pixels[2 * 4 + 2] = rgba(255, 255, 255, 0);
    std::vector<Level> levels = reduce(pixels, 4, 4);
    EXPECT_EQ(levels[0].texels[2 * 4 + 2], 0u) << "cleared in level 0 too";
    EXPECT_EQ(levels[0].texels[2 * 4 + 1], 0xFFFFFFFFu);
    unsigned mean = 8 * 255 / 9;
    EXPECT_EQ(levels[2].texels[0], rgba(mean, mean, mean, mean));

    // A mean alpha below 1 makes the texel 0 whatever its colour.
    std::vector<std::uint32_t> faint(16, rgba(255, 255, 255, 0));
    faint[1 * 4 + 1] = rgba(255, 128, 64, 8); // alpha 8 over nine pixels
    levels = reduce(faint, 4, 4);
    EXPECT_EQ(levels[1].texels[0], rgba(255, 128, 64, 8)) << "the kept pixel itself survives level 1";
    EXPECT_EQ(levels[2].texels[0], 0u);
}

TEST(MipmapLevels, ImagesOnePixelThickAverageWholeCells)
{
    std::vector<std::uint32_t> line = {rgba(10, 0, 0, 255), rgba(20, 0, 0, 255), rgba(30, 0, 0, 255),
                                       rgba(41, 0, 0, 255)};
    for (bool tall : {false, true}) {
        std::vector<Level> levels = tall ? reduce(line, 1, 4) : reduce(line, 4, 1);
        ASSERT_EQ(levels.size(), 3u);
        EXPECT_EQ(levels[1].texels, (std::vector<std::uint32_t>{rgba(15, 0, 0, 255), rgba(35, 0, 0, 255)}));
        EXPECT_EQ(levels[2].texels, (std::vector<std::uint32_t>{rgba(25, 0, 0, 255)}));
    }
    // Three pixels in one cell, the last level of a 3 x 1 image.
    std::vector<Level> levels = reduce({rgba(3, 0, 0, 255), rgba(4, 0, 0, 255), rgba(8, 0, 0, 0)}, 3, 1);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].texels[0], rgba(2, 0, 0, 170));
}

TEST(MipmapLevels, EveryLevelMatchesTheCellMeansOfAnySize)
{
    // Noise with some transparent pixels, in shapes square and not, even
    // and odd, thin, and wider than the fast paths handle in one go.
    const int sizes[][2] = {{2, 2}, {3, 3}, {5, 7}, {6, 3}, {7, 1}, {1, 9}, {2, 13}, {17, 4}, {31, 33},
                            {64, 64}, {100, 60}, {256, 3}, {129, 130}, {1, 1000}, {300, 1}};
    std::uint32_t state = 2024;
    for (const auto& size : sizes) {
        int width = size[0], height = size[1];
        std::vector<std::uint32_t> pixels(std::size_t(width) * height);
        for (std::uint32_t& p : pixels) {
            state = state * 1664525u + 1013904223u;
            p = (state >> 8) % 5 == 0 ? state & 0x00FFFFFFu : state;
        }
        std::vector<Level> levels = reduce(pixels, width, height);
        std::vector<std::uint32_t> cleared = pixels;
        for (std::uint32_t& p : cleared)
            if ((p >> 24) == 0)
                p = 0;
        ASSERT_EQ(levels[0].texels, cleared) << width << " x " << height;
        for (std::size_t n = 1; n < levels.size(); ++n)
            ASSERT_EQ(levels[n].texels, referenceLevel(cleared, width, height, levels[n].width, levels[n].height))
                << width << " x " << height << ", level " << n;
        ASSERT_EQ(levels.back().width * levels.back().height, 1) << width << " x " << height;
    }
}

TEST(MipmapLevels, HugeWhiteImageStaysWhiteAtEveryLevel)
{
    // Beyond 16,843,009 pixels a channel's sum over the image no longer
    // fits 32 bits (and beyond 8,421,504 not a signed one).
    const int width = 4200, height = 4100;
    std::vector<Level> levels = reduce(std::vector<std::uint32_t>(std::size_t(width) * height, 0xFFFFFFFFu), width, height);
    ASSERT_EQ(levels.size(), 13u);
    for (const Level& level : levels)
        for (std::uint32_t texel : level.texels)
            ASSERT_EQ(texel, 0xFFFFFFFFu) << level.width << " x " << level.height;
}

TEST(MipmapLevels, BufferSizeRefusesImpossibleImages)
{
    EXPECT_EQ(mipmapBufferBytes(0, 10), 0u);
    EXPECT_EQ(mipmapBufferBytes(10, -1), 0u);
    EXPECT_GT(mipmapBufferBytes(1, 1), 0u);
}
