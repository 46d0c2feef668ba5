// The PNG decode against files whose pixels are known: each case gives the
// samples as the file stores them and the words they must become, so that
// no decoder stands behind the expectation. Every case is also written
// interlaced (the same samples repeated over a 9 x 5 picture, so that all
// seven passes hold pixels and 1-bit rows span two bytes).
#include "render/png_file_decode.h"

#include "png_file.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255)
{
    return r | g << 8 | b << 16 | a << 24;
}

std::uint32_t grey(unsigned g, unsigned a = 255) { return rgba(g, g, g, a); }

// Palette entry i of a ramp, every entry a different colour.
std::uint32_t ramp(unsigned i, unsigned a = 255) { return rgba(i, 255 - i, (i * 7) & 0xFF, a); }

std::vector<std::uint32_t> rampPalette(int entries)
{
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(ramp(static_cast<unsigned>(i)) & 0xFFFFFF);
    return palette;
}

// A tRNS of n palette alphas, all opaque but the ones given.
std::vector<unsigned char> paletteAlphas(int n, std::vector<std::pair<int, unsigned char>> set)
{
    std::vector<unsigned char> alphas(static_cast<std::size_t>(n), 255);
    for (const auto& s : set)
        alphas[static_cast<std::size_t>(s.first)] = s.second;
    return alphas;
}

struct Case {
    const char* name;
    int colourType, bitDepth;
    std::vector<std::uint32_t> palette;
    std::vector<unsigned char> trns;
    std::vector<std::uint16_t> samples; // four pixels
    std::vector<std::uint32_t> expected;
};

const Case cases[] = {
    {"grey 1-bit", 0, 1, {}, {}, {0, 1, 1, 0}, {grey(0), grey(255), grey(255), grey(0)}},
    {"grey 2-bit", 0, 2, {}, {}, {0, 1, 2, 3}, {grey(0), grey(85), grey(170), grey(255)}},
    {"grey 4-bit", 0, 4, {}, {}, {0, 1, 7, 15}, {grey(0), grey(17), grey(119), grey(255)}},
    {"grey 8-bit", 0, 8, {}, {}, {0, 18, 200, 255}, {grey(0), grey(18), grey(200), grey(255)}},
    // 16-bit samples keep their high byte: 0x12FF is 0x12, not 0x13.
    {"grey 16-bit", 0, 16, {}, {}, {0x0000, 0x12FF, 0xAB00, 0xFFFF}, {grey(0), grey(0x12), grey(0xAB), grey(255)}},
    {"grey+alpha 8-bit", 4, 8, {}, {}, {10, 0, 20, 128, 255, 255, 0, 1},
     {grey(10, 0), grey(20, 128), grey(255, 255), grey(0, 1)}},
    {"grey+alpha 16-bit", 4, 16, {}, {}, {0x0AFF, 0x00FF, 0x1400, 0x80FF, 0xFFFF, 0xFFFF, 0x0000, 0x01FF},
     {grey(10, 0), grey(20, 128), grey(255, 255), grey(0, 1)}},
    {"RGB 8-bit", 2, 8, {}, {}, {1, 2, 3, 250, 128, 0, 0, 0, 0, 255, 255, 255},
     {rgba(1, 2, 3), rgba(250, 128, 0), rgba(0, 0, 0), rgba(255, 255, 255)}},
    {"RGB 16-bit", 2, 16, {}, {},
     {0x0102, 0x0304, 0x05FF, 0xFA00, 0x80FF, 0x0001, 0x0000, 0x0000, 0x0000, 0xFFFF, 0xFFFF, 0xFFFF},
     {rgba(1, 3, 5), rgba(250, 128, 0), rgba(0, 0, 0), rgba(255, 255, 255)}},
    {"RGBA 8-bit", 6, 8, {}, {}, {1, 2, 3, 0, 250, 128, 0, 77, 0, 0, 0, 255, 255, 255, 255, 255},
     {rgba(1, 2, 3, 0), rgba(250, 128, 0, 77), rgba(0, 0, 0, 255), rgba(255, 255, 255, 255)}},
    {"RGBA 16-bit", 6, 16, {},
     {},
     {0x0102, 0x0304, 0x05FF, 0x00FF, 0xFA00, 0x80FF, 0x0001, 0x4D4D, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     {rgba(1, 3, 5, 0), rgba(250, 128, 0, 77), rgba(0, 0, 0, 255), rgba(255, 255, 255, 255)}},

    {"palette 1-bit", 3, 1, {0x0000FF, 0xFF0000}, {}, {0, 1, 1, 0},
     {rgba(255, 0, 0), rgba(0, 0, 255), rgba(0, 0, 255), rgba(255, 0, 0)}},
    {"palette 2-bit", 3, 2, rampPalette(4), {}, {0, 1, 2, 3}, {ramp(0), ramp(1), ramp(2), ramp(3)}},
    {"palette 4-bit", 3, 4, rampPalette(16), {}, {0, 5, 10, 15}, {ramp(0), ramp(5), ramp(10), ramp(15)}},
    {"palette 8-bit", 3, 8, rampPalette(256), {}, {0, 17, 200, 255}, {ramp(0), ramp(17), ramp(200), ramp(255)}},
    // tRNS may be shorter than the palette: the entries past it are opaque.
    {"palette 1-bit, tRNS", 3, 1, {0x0000FF, 0xFF0000}, {0}, {0, 1, 1, 0},
     {rgba(255, 0, 0, 0), rgba(0, 0, 255), rgba(0, 0, 255), rgba(255, 0, 0, 0)}},
    {"palette 2-bit, tRNS", 3, 2, rampPalette(4), {0, 128}, {0, 1, 2, 3}, {ramp(0, 0), ramp(1, 128), ramp(2), ramp(3)}},
    {"palette 4-bit, tRNS", 3, 4, rampPalette(16), paletteAlphas(6, {{5, 64}}), {0, 5, 10, 15},
     {ramp(0), ramp(5, 64), ramp(10), ramp(15)}},
    {"palette 8-bit, tRNS", 3, 8, rampPalette(256), paletteAlphas(201, {{17, 33}, {200, 0}}), {0, 17, 200, 255},
     {ramp(0), ramp(17, 33), ramp(200, 0), ramp(255)}},

    // Grey with a tRNS key: that one level is transparent, and grey stays
    // grey (not yellow-green on an opaque red).
    {"grey 1-bit, tRNS", 0, 1, {}, {0, 1}, {0, 1, 1, 0}, {grey(0), grey(255, 0), grey(255, 0), grey(0)}},
    {"grey 2-bit, tRNS", 0, 2, {}, {0, 2}, {0, 1, 2, 3}, {grey(0), grey(85), grey(170, 0), grey(255)}},
    {"grey 4-bit, tRNS", 0, 4, {}, {0, 7}, {0, 1, 7, 15}, {grey(0), grey(17), grey(119, 0), grey(255)}},
    {"grey 8-bit, tRNS", 0, 8, {}, {0, 18}, {0, 18, 200, 255}, {grey(0), grey(18, 0), grey(200), grey(255)}},
    // The key is compared on all 16 bits: neither 0x1200 (same high byte)
    // nor 0x3456 (high byte equal to the key's low byte) is transparent.
    {"grey 16-bit, tRNS", 0, 16, {}, {0x12, 0x34}, {0x1234, 0x1200, 0x3456, 0x1235},
     {grey(0x12, 0), grey(0x12), grey(0x34), grey(0x12)}},
    {"RGB 8-bit, tRNS", 2, 8, {}, {0, 10, 0, 20, 0, 30}, {10, 20, 30, 10, 20, 31, 30, 20, 10, 0, 0, 0},
     {rgba(10, 20, 30, 0), rgba(10, 20, 31), rgba(30, 20, 10), rgba(0, 0, 0)}},
    {"RGB 16-bit, tRNS", 2, 16, {}, {0x0A, 0x0B, 0x14, 0x15, 0x1E, 0x1F},
     {0x0A0B, 0x1415, 0x1E1F, 0x0A00, 0x1400, 0x1E00, 0x0B0B, 0x1515, 0x1F1F, 0x0A0B, 0x1415, 0x1E20},
     {rgba(10, 20, 30, 0), rgba(10, 20, 30), rgba(11, 21, 31), rgba(10, 20, 30)}},
};

// The case's four pixels repeated over width x height, in reading order.
template <typename T>
std::vector<T> tiled(const std::vector<T>& values, int perPixel, int width, int height)
{
    std::vector<T> out;
    std::size_t pixels = values.size() / static_cast<std::size_t>(perPixel);
    for (std::size_t k = 0; k < static_cast<std::size_t>(width) * height; ++k)
        for (int c = 0; c < perPixel; ++c)
            out.push_back(values[(k % pixels) * static_cast<std::size_t>(perPixel) + static_cast<std::size_t>(c)]);
    return out;
}

struct Decoded {
    int ok, width, height;
    std::vector<std::uint32_t> words;
    std::string failure;
};

Decoded decode(const std::string& path)
{
    DecodedPicture picture;
    Decoded d;
    d.ok = decodePngFile(path.c_str(), picture);
    d.width = picture.width;
    d.height = picture.height;
    if (picture.pixels != nullptr)
        d.words.assign(picture.pixels, picture.pixels + static_cast<std::size_t>(picture.width) * picture.height);
    d.failure = picture.failure;
    std::free(picture.pixels);
    return d;
}

} // namespace

TEST(PngFileDecode, EveryLayoutGivesItsKnownPixels)
{
    ScratchDir dir;
    for (const Case& c : cases) {
        ASSERT_EQ(c.samples.size(), 4u * static_cast<std::size_t>(pngChannels(c.colourType))) << c.name;
        ASSERT_EQ(c.expected.size(), 4u) << c.name;
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
            int width = interlaced ? 9 : 2, height = interlaced ? 5 : 2;
            int channels = pngChannels(c.colourType);
            PngLayout layout = {width, height, c.colourType, c.bitDepth, interlaced,
                                tiled(c.samples, channels, width, height), c.palette, c.trns};
            std::string path = dir.path + "/case.png";
            ASSERT_TRUE(writeBytes(path, pngBytes(layout)));
            Decoded d = decode(path);
            ASSERT_EQ(d.ok, 1) << d.failure;
            EXPECT_EQ(d.width, width);
            EXPECT_EQ(d.height, height);
            EXPECT_EQ(d.failure, "");
            EXPECT_EQ(d.words, tiled(c.expected, 1, width, height));
        }
    }
}
