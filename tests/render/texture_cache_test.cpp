/*
 * Tests the texture cache under a GL test window. Each test writes PNG fixtures into a scratch
 * directory with writePng or writeBytes, loads them with loadTexture, and inspects the GL texture
 * through readTextureLevel and texParameter. The cases cover mipmap levels and their reduction,
 * the clamp flag, paths that differ only in case, missing or unreadable files with their one-line
 * stderr message, reloading into a new GL context, and a table that cannot grow. Counts are read
 * from textureCache before loading and compared with that snapshot, so entries from earlier loads
 * do not matter.
 */
#include "render/texture_cache.h"

#include "gl_test_window.h"
#include "png_file.h"
#include "scratch_dir.h"

#include <SDL.h>
#include <sys/stat.h>
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Packs R in the low byte up to A in the high byte, the word order writePng and readTextureLevel
// share.
std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return r | g << 8 | b << 16 | a << 24;
}

// Every pixel different, alpha never 0.
std::vector<std::uint32_t> gradient(int width, int height)
{
    // Red and green fit a byte while x and y stay below 16; the tests use at most 8 x 4.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(rgba(x * 16 + 7, y * 16 + 3, 200, 255 - x - y));
    return pixels;
}

GLint texParameter(unsigned texture, GLenum name)
{
    // Leaves the texture bound to GL_TEXTURE_2D; value stays 0 if the query reports nothing.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class TextureCacheTest : public GlTest {
protected:
    std::string picture(const char* name, int width, int height, const std::vector<std::uint32_t>& pixels)
    {
        // Fixtures live in the scratch directory, so they vanish with the test object.
        std::string path = dir.path + "/" + name;
        // A picture that is not there would only test the missing-file
        // path: stop the test (writePng has said why on stderr).
        if (!writePng(path, width, height, pixels))
            throw std::runtime_error("cannot write the fixture " + path);
        return path;
    }
    ScratchDir dir;
};

} // namespace

TEST_F(TextureCacheTest, UploadsEveryLevelWithItsSize)
{
    // A last argument of 1 asks for clamping and 0 for repeating, as the wrap checks below show.
    unsigned name = loadTexture(picture("wide.png", 256, 64, std::vector<std::uint32_t>(256 * 64, rgba(1, 2, 3, 4))).c_str(), 1);
    // Each level halves both sides but never goes below 1: 256 x 64 reaches 4 x 1, then 2 x 1 and
    // 1 x 1, nine levels in all.
    const int expected[][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (int level = 0; level < 9; ++level) {
        int w = 0, h = 0;
        readTextureLevel(name, level, w, h);
        EXPECT_EQ(w, expected[level][0]) << "level " << level;
        EXPECT_EQ(h, expected[level][1]) << "level " << level;
    }
    EXPECT_EQ(texParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(texParameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(name, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(texParameter(name, GL_TEXTURE_WRAP_T), GL_CLAMP);

    unsigned repeating = loadTexture(picture("repeat.png", 2, 2, gradient(2, 2)).c_str(), 0);
    EXPECT_EQ(texParameter(repeating, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(repeating, GL_TEXTURE_WRAP_T), GL_REPEAT);

    unsigned single = loadTexture(picture("dot.png", 1, 1, {rgba(9, 8, 7, 6)}).c_str(), 1);
    int w = 0, h = 0;
    EXPECT_EQ(readTextureLevel(single, 0, w, h), (std::vector<std::uint32_t>{rgba(9, 8, 7, 6)}));
    // A level past the last reads back with width 0.
    readTextureLevel(single, 1, w, h);
    EXPECT_EQ(w, 0) << "a 1 x 1 image has level 0 only";
    // Even a texture with one level gets the mipmap minification filter.
    EXPECT_EQ(texParameter(single, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(TextureCacheTest, LevelsReadBackAsReduced)
{
    std::vector<std::uint32_t> pixels = gradient(4, 4);
    pixels[0] = rgba(250, 250, 250, 0); // transparent: cleared on upload
    unsigned name = loadTexture(picture("four.png", 4, 4, pixels).c_str(), 1);

    int w = 0, h = 0;
    std::vector<std::uint32_t> level0 = readTextureLevel(name, 0, w, h);
    std::vector<std::uint32_t> expected0 = pixels;
    // A transparent pixel becomes all zero, its colour cleared as well as its alpha.
    expected0[0] = 0;
    EXPECT_EQ(level0, expected0);
    // Level 1 is expected to take pixel (2i + 1, 2j + 1) of each 2 x 2 block, so the cleared pixel
    // 0 does not reach it.
    EXPECT_EQ(readTextureLevel(name, 1, w, h),
              (std::vector<std::uint32_t>{pixels[5], pixels[7], pixels[13], pixels[15]}));
    std::vector<std::uint32_t> level2 = readTextureLevel(name, 2, w, h);
    ASSERT_EQ(level2.size(), 1u);
    unsigned red = 0;
    // Level 2 is checked on red only, as the truncated mean of the nine pixels with x and y from 1
    // to 3: reds 23, 39 and 55 in three rows sum to 351, and 351 / 9 is 39.
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            red += pixels[y * 4 + x] & 0xFF;
    EXPECT_EQ(level2[0] & 0xFF, red / 9);
}

TEST_F(TextureCacheTest, PathsDifferingOnlyInCaseShareOneTexture)
{
    std::string path = picture("Case.png", 2, 2, gradient(2, 2));
    unsigned name = loadTexture(path.c_str(), 1);
    // Snapshot, so the check below shows that no entry was added.
    int count = textureCache.count;

    // The upper-case path names no file at all: the cache must not look.
    std::string shouted = path;
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), [](unsigned char c) { return std::toupper(c); });
    // The same name comes back without touching the file system.
    EXPECT_EQ(loadTexture(shouted.c_str(), 0), name);
    EXPECT_EQ(textureCache.count, count);
    EXPECT_EQ(texParameter(name, GL_TEXTURE_WRAP_S), GL_CLAMP) << "the clamp of the second call is ignored";
    // The entry keeps the spelling of the first load.
    EXPECT_STREQ(textureCache.entries[count - 1].path, path.c_str());

    // A path that differs by more than case gets an entry of its own, though no file stands behind
    // it.
    unsigned other = loadTexture((dir.path + "/Case.pnh").c_str(), 1);
    EXPECT_NE(other, name);
}

TEST_F(TextureCacheTest, MissingFileGetsAnEmptyTextureThatReloadFills)
{
    std::string path = dir.path + "/later.png";
    int count = textureCache.count;
    // The file is never written before this load.
    unsigned name = loadTexture(path.c_str(), 1);
    EXPECT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    int w = -1, h = -1;
    EXPECT_TRUE(readTextureLevel(name, 0, w, h).empty());
    EXPECT_NE(texParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR) << "no parameter set";
    EXPECT_EQ(textureCache.count, count + 1) << "the entry is kept";
    // A second load of the missing path finds the kept entry instead of adding one.
    EXPECT_EQ(loadTexture(path.c_str(), 1), name);

    // Not a picture at all: treated the same.
    ASSERT_TRUE(writeBytes(dir.path + "/junk.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
    unsigned junk = loadTexture((dir.path + "/junk.png").c_str(), 1);
    EXPECT_TRUE(readTextureLevel(junk, 0, w, h).empty());

    // Each reload tries the file again.
    picture("later.png", 2, 2, gradient(2, 2));
    reloadTextures();
    // The reload fills the same texture name, so earlier holders of the name see the picture.
    EXPECT_EQ(readTextureLevel(name, 0, w, h), gradient(2, 2));
}

TEST_F(TextureCacheTest, NewVideoModeKeepsNamesAndPicturesAfterReload)
{
    std::vector<std::uint32_t> pixels = gradient(8, 4);
    // 0 asks for repeating, checked after the reload at the end.
    unsigned name = loadTexture(picture("survivor.png", 8, 4, pixels).c_str(), 0);
    int w = 0, h = 0;
    std::vector<std::uint32_t> level1 = readTextureLevel(name, 1, w, h);
    // Level 1 of an 8 x 4 picture is 4 x 2, eight words, kept to compare after the reload.
    ASSERT_EQ(level1.size(), 8u);

    // A fresh video subsystem: a new GL context that holds none of our
    // textures, as after a change of video mode.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(640, 512, 0, SDL_OPENGL), nullptr) << SDL_GetError();
    resetTestView();
    // The old name means nothing in the new context, so level 0 reads back empty.
    ASSERT_TRUE(readTextureLevel(name, 0, w, h).empty()) << "the new context starts without the picture";
    reloadTextures();

    // Loading again returns the old name, showing the entry survived the context change.
    EXPECT_EQ(loadTexture(picture("survivor.png", 8, 4, pixels).c_str(), 0), name);
    EXPECT_EQ(readTextureLevel(name, 0, w, h), pixels);
    EXPECT_EQ(readTextureLevel(name, 1, w, h), level1);
    // The wrap mode comes back from the original call's flag.
    EXPECT_EQ(texParameter(name, GL_TEXTURE_WRAP_S), GL_REPEAT);
}

TEST_F(TextureCacheTest, UnreadableFilesLeaveAnEmptyTextureAndSayWhichAndWhy)
{
    // A sound 2 x 2 8-bit RGBA file with every sample 200, the base of the damaged copies below.
    std::vector<unsigned char> whole = pngBytes({2, 2, 6, 8, false, std::vector<std::uint16_t>(16, 200), {}, {}});
    // IEND with no data takes 12 bytes (length, type, CRC), so it starts 12 from the end, and
    // IDAT's CRC is the 4 bytes before it.
    const std::size_t iend = whole.size() - 12, idatCrc = iend - 4;

    // A GIF cut short after its screen descriptor, and a sound 1 x 1 BMP:
    // only PNG is read.
    const std::vector<unsigned char> cutGif = {'G', 'I', 'F', '8', '9', 'a', 0xE1, 0x50, 0xA4, 0x42, 0x00, 0x3B, 0x0B, 0x21, 0x3B};
    const std::vector<unsigned char> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                            40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                            4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0x30, 0x20, 0x10, 0};
    // The signature, the header of a 2 x 2 picture, one whole text chunk,
    // then nothing.
    const std::vector<unsigned char> endsAfterText = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D,
        0x24, 0x00, 0x00, 0x00, 0x03, 0x74, 0x45, 0x58, 0x74, 0x61, 0x00, 0x62, 0xDC, 0x49, 0xA2, 0x3B};
    std::vector<unsigned char> lastByteMissing(whole.begin(), whole.end() - 1);
    std::vector<unsigned char> cutInImageData(whole.begin(), whole.begin() + 50);
    std::vector<unsigned char> noEnd(whole.begin(), whole.begin() + static_cast<long>(iend));
    std::vector<unsigned char> chunkPastTheEnd = whole;
    // The signature (8) plus IHDR (4 + 4 + 13 + 4) make 33, so bytes 33 and 34 start the next
    // chunk's big-endian length, which becomes at least 0x00FF0000.
    chunkPastTheEnd[33] = 0x00; // the chunk after the header claims 16 MB
    chunkPastTheEnd[34] = 0xFF;
    std::vector<unsigned char> badCrc = whole;
    badCrc[idatCrc] ^= 0x01;
    // Bit depth 3 is not one PNG allows.
    std::vector<unsigned char> badHeader = pngBytes({2, 2, 6, 3, false, std::vector<std::uint16_t>(16, 5), {}, {}});
    // A small file whose dimensions alone must be refused.
    std::vector<unsigned char> tooWide = pngBytes({20000, 1, 0, 1, false, std::vector<std::uint16_t>(20000, 1), {}, {}});

    const struct {
        const char* name;
        const std::vector<unsigned char>* bytes; // none: no such file
        const char* reason;
    } cases[] = {
        {"missing.png", nullptr, "the file cannot be opened"},
        {"folder.png", nullptr, "not a regular file"},
        {"fifo.png", nullptr, "not a regular file"}, // a blocking open would wait for ever
        {"cut.gif", &cutGif, "no PNG signature"},
        {"dot.bmp", &bmp, "no PNG signature"},
        {"ends-after-text.png", &endsAfterText, "no IEND chunk"},
        {"no-end.png", &noEnd, "no IEND chunk"},
        {"last-byte-missing.png", &lastByteMissing, "cut short"},
        {"cut-in-image-data.png", &cutInImageData, "cut short"},
        {"chunk-past-the-end.png", &chunkPastTheEnd, "cut short"},
        {"bad-crc.png", &badCrc, "IDAT: CRC error"},
        {"bad-header.png", &badHeader, "Invalid IHDR data"},
        {"too-wide.png", &tooWide, "20000 x 1 pixels is too large"},
    };
    // The directory and the FIFO give the two cases with no bytes a path that exists but is not a
    // regular file.
    ASSERT_EQ(mkdir((dir.path + "/folder.png").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir.path + "/fifo.png").c_str(), 0644), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.path + "/" + c.name;
        if (c.bytes != nullptr) {
            ASSERT_TRUE(writeBytes(path, *c.bytes));
        }
        // gtest's internal capture, so the exact message can be compared.
        testing::internal::CaptureStderr();
        unsigned texture = loadTexture(path.c_str(), 1);
        // One line: the path, a fixed text, and the reason in parentheses.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), path + ": not a picture the game can read (" + c.reason + ")\n");
        int w = -1, h = -1;
        EXPECT_TRUE(readTextureLevel(texture, 0, w, h).empty());
        // A failed load leaves the texture without the mipmap filter.
        EXPECT_NE(texParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR) << "no parameter set";
    }

    // A damaged chunk that only adds to the picture (a text) is skipped
    // without a word; so are bytes after the end.
    std::vector<unsigned char> badText = whole;
    // A text chunk of one data byte whose CRC field holds 1, 2, 3, 4; it goes right after IHDR.
    const unsigned char text[] = {0, 0, 0, 1, 't', 'E', 'X', 't', 'a', 1, 2, 3, 4};
    badText.insert(badText.begin() + 33, text, text + sizeof text);
    badText.insert(badText.end(), {'t', 'r', 'a', 'i', 'l'});
    ASSERT_TRUE(writeBytes(dir.path + "/bad-text.png", badText));
    testing::internal::CaptureStderr();
    unsigned texture = loadTexture((dir.path + "/bad-text.png").c_str(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    int w = 0, h = 0;
    // All four pixels keep 200 in every channel despite the damaged chunk and trailing bytes.
    EXPECT_EQ(readTextureLevel(texture, 0, w, h), std::vector<std::uint32_t>(4, rgba(200, 200, 200, 200)));
}

TEST_F(TextureCacheTest, TableThatCannotGrowKeepsItsEntries)
{
    std::string keptPath = picture("kept.png", 2, 2, gradient(2, 2));
    unsigned kept = loadTexture(keptPath.c_str(), 1);
    std::string laterPath = picture("later-in-memory.png", 4, 2, gradient(4, 2));
    const int count = textureCache.count;
    // The table's address, to show the failed growth left the same block in place.
    const TextureEntry* table = textureCache.entries;
    std::vector<std::string> paths;
    std::vector<unsigned> names;
    for (int i = 0; i < count; ++i) {
        paths.push_back(textureCache.entries[i].path);
        names.push_back(textureCache.entries[i].textureName);
    }

    // Out of memory just as the table would grow.
    void* (*realloc)(void*, std::size_t) = textureTableRealloc;
    // A lambda without captures converts to a plain function pointer, so it can stand in for the
    // hook.
    textureTableRealloc = [](void*, std::size_t) -> void* { return nullptr; };
    unsigned refused = loadTexture(laterPath.c_str(), 1);
    EXPECT_EQ(loadTexture(keptPath.c_str(), 0), kept) << "a cached picture needs no room";
    // Restored before any ASSERT can end the test, so a failure cannot leave later loads without
    // memory.
    textureTableRealloc = realloc;

    EXPECT_EQ(refused, 0u) << "reported as not loaded";
    ASSERT_EQ(textureCache.count, count);
    // The block was neither freed nor replaced.
    EXPECT_EQ(textureCache.entries, table);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(textureCache.entries[i].path, paths[static_cast<std::size_t>(i)]) << "entry " << i;
        EXPECT_EQ(textureCache.entries[i].textureName, names[static_cast<std::size_t>(i)]) << "entry " << i;
    }

    // With memory back the same picture loads, and every entry reloads.
    unsigned loaded = loadTexture(laterPath.c_str(), 1);
    EXPECT_NE(loaded, 0u);
    EXPECT_EQ(textureCache.count, count + 1);
    // Every entry reloads, the one added after the refusal as well as the earlier ones.
    reloadTextures();
    int w = 0, h = 0;
    EXPECT_EQ(readTextureLevel(loaded, 0, w, h), gradient(4, 2));
    EXPECT_EQ(readTextureLevel(kept, 0, w, h), gradient(2, 2));
}
