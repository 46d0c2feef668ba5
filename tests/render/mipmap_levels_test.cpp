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
    EXPECT_EQ(level, static_cast<int>(levels->size()) + 1) << "levels come in order";
    levels->push_back(Level{width, height, std::vector<std::uint32_t>(texels, texels + width * height)});
}

// Every reduced level of the image, as the upload would hand them to GL.
std::vector<Level> reduce(std::vector<std::uint32_t> pixels, int width, int height)
{
    clearTransparentPixels(pixels.data(), pixels.size());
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

} // namespace

TEST(MipmapLevels, SizesHalveDownToOneByOne)
{
    std::vector<Level> levels = reduce(std::vector<std::uint32_t>(256 * 64, rgba(1, 2, 3, 4)), 256, 64);
    const int expected[][2] = {{128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    ASSERT_EQ(levels.size(), 8u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].width, expected[i][0]) << "level " << i + 1;
        EXPECT_EQ(levels[i].height, expected[i][1]) << "level " << i + 1;
    }
    EXPECT_TRUE(reduce({rgba(1, 2, 3, 4)}, 1, 1).empty()) << "a 1 x 1 image has level 0 only";
}

TEST(MipmapLevels, HalvingKeepsTheOddPixelOfEachCell)
{
    std::vector<std::uint32_t> two = {rgba(1, 1, 1, 1), rgba(2, 2, 2, 2), rgba(3, 3, 3, 3), rgba(10, 20, 30, 40)};
    std::vector<Level> levels = reduce(two, 2, 2);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].texels[0], rgba(10, 20, 30, 40));

    std::vector<std::uint32_t> four = gradient(4, 4);
    levels = reduce(four, 4, 4);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].texels, (std::vector<std::uint32_t>{four[1 * 4 + 1], four[1 * 4 + 3], four[3 * 4 + 1], four[3 * 4 + 3]}));

    // Level 2: the mean of the nine pixels x, y in 1..3, truncated.
    unsigned sum[4] = {};
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            for (int c = 0; c < 4; ++c)
                sum[c] += (four[y * 4 + x] >> (8 * c)) & 0xFF;
    EXPECT_EQ(levels[1].texels[0], rgba(sum[0] / 9, sum[1] / 9, sum[2] / 9, sum[3] / 9));
}

TEST(MipmapLevels, CellsOfNonPowerOfTwoImages)
{
    // 6 x 3: level 1 is 3 x 1 with 2 x 3 cells (mean of rows 1..2 of the
    // cell's second column), level 2 is 1 x 1 with a 6 x 3 cell.
    std::vector<std::uint32_t> pixels = gradient(6, 3);
    std::vector<Level> levels = reduce(pixels, 6, 3);
    ASSERT_EQ(levels.size(), 2u);
    ASSERT_EQ(levels[0].width, 3);
    ASSERT_EQ(levels[0].height, 1);
    for (int j = 0; j < 3; ++j) {
        std::uint32_t a = pixels[1 * 6 + 2 * j + 1], b = pixels[2 * 6 + 2 * j + 1];
        std::uint32_t mean = 0;
        for (int c = 0; c < 4; ++c)
            mean |= ((((a >> (8 * c)) & 0xFF) + ((b >> (8 * c)) & 0xFF)) / 2) << (8 * c);
        EXPECT_EQ(levels[0].texels[j], mean) << "texel " << j;
    }
}

TEST(MipmapLevels, TransparencyClearsTexelsAndCountsAsBlack)
{
    // Nine opaque white pixels inside a 4 x 4 image, one of them made
    // fully transparent: it must count as black, not as white.
    std::vector<std::uint32_t> pixels(16, rgba(255, 255, 255, 255));
    pixels[2 * 4 + 2] = rgba(255, 255, 255, 0);
    std::vector<Level> levels = reduce(pixels, 4, 4);
    unsigned mean = 8 * 255 / 9;
    EXPECT_EQ(levels[1].texels[0], rgba(mean, mean, mean, mean));

    // A mean alpha below 1 makes the texel 0 whatever its colour.
    std::vector<std::uint32_t> faint(16, rgba(255, 255, 255, 0));
    faint[1 * 4 + 1] = rgba(255, 128, 64, 8); // alpha 8 over nine pixels
    levels = reduce(faint, 4, 4);
    EXPECT_EQ(levels[0].texels[0], rgba(255, 128, 64, 8)) << "the kept pixel itself survives level 1";
    EXPECT_EQ(levels[1].texels[0], 0u);

    std::vector<std::uint32_t> cleared = {rgba(9, 9, 9, 0), rgba(9, 9, 9, 1)};
    clearTransparentPixels(cleared.data(), cleared.size());
    EXPECT_EQ(cleared, (std::vector<std::uint32_t>{0, rgba(9, 9, 9, 1)}));
}

TEST(MipmapLevels, ImagesOnePixelThickAverageWholeCells)
{
    std::vector<std::uint32_t> line = {rgba(10, 0, 0, 255), rgba(20, 0, 0, 255), rgba(30, 0, 0, 255),
                                       rgba(41, 0, 0, 255)};
    for (bool tall : {false, true}) {
        std::vector<Level> levels = tall ? reduce(line, 1, 4) : reduce(line, 4, 1);
        ASSERT_EQ(levels.size(), 2u);
        EXPECT_EQ(levels[0].texels, (std::vector<std::uint32_t>{rgba(15, 0, 0, 255), rgba(35, 0, 0, 255)}));
        EXPECT_EQ(levels[1].texels, (std::vector<std::uint32_t>{rgba(25, 0, 0, 255)}));
    }
    // Three pixels in one cell, the last level of a 3 x 1 image.
    std::vector<Level> levels = reduce({rgba(3, 0, 0, 255), rgba(4, 0, 0, 255), rgba(8, 0, 0, 0)}, 3, 1);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].texels[0], rgba(2, 0, 0, 170));
}

TEST(MipmapLevels, HugeWhiteImageStaysWhiteAtEveryLevel)
{
    // 4096 x 4096 opaque white sums to 255 * 4096 * 4096 per channel, past
    // what a signed 32-bit sum holds.
    const int size = 4096;
    std::vector<Level> levels = reduce(std::vector<std::uint32_t>(size * size, 0xFFFFFFFFu), size, size);
    ASSERT_EQ(levels.size(), 12u);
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
