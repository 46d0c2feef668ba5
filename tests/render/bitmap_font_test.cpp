#include "render/bitmap_font.h"

#include "render/texture_cache.h"

#include "font_bytes.h"
#include "gl_test_window.h"
#include "png_file.h"
#include "scratch_dir.h"

#include <GL/gl.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// Runs every font test inside a scratch directory whose data/ holds the
// two page pictures, a solid red page0.png and a solid green page1.png,
// since page names are looked up as "data/<name>".
class BitmapFontTest : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        dir = new ScratchDir;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        startDir = here;
        ASSERT_EQ(chdir(dir->path.c_str()), 0);
        ASSERT_EQ(mkdir("data", 0755), 0);
        ASSERT_TRUE(writePng("data/page0.png", 64, 32, std::vector<std::uint32_t>(64 * 32, 0xFF0000FFu)));
        ASSERT_TRUE(writePng("data/page1.png", 64, 32, std::vector<std::uint32_t>(64 * 32, 0xFF00FF00u)));
        // Run again in one process, the suite meets the texture cache as
        // earlier tests left it: these page names cached from the folder
        // of an earlier run, and emptied since by a reload made from
        // another folder. Every cached picture is loaded again from here
        // (those of other tests' folders, now gone, say so on stderr).
        testing::internal::CaptureStderr();
        reloadTextures();
        testing::internal::GetCapturedStderr();
    }
    static void TearDownTestSuite()
    {
        EXPECT_EQ(chdir(startDir.c_str()), 0);
        delete dir;
    }

    // A font loaded from these bytes.
    std::unique_ptr<BitmapFont> load(const FontBytes& file)
    {
        std::string path = "font" + std::to_string(++files) + ".fnt";
        if (!writeBytes(path, file.bytes)) // writeBytes has said why on stderr
            throw std::runtime_error("cannot write the fixture " + path);
        auto font = std::make_unique<BitmapFont>();
        font->load(path.c_str());
        return font;
    }

    static ScratchDir* dir;
    static std::string startDir;
    int files = 0;
};

ScratchDir* BitmapFontTest::dir = nullptr;
std::string BitmapFontTest::startDir;

struct Extent {
    float width, height, lastLineWidth;
};

Extent measure(BitmapFont& font, const char* text, float size)
{
    Extent e = {-1, -1, -1};
    font.measureText(text, e.width, e.height, e.lastLineWidth, size);
    return e;
}

} // namespace

TEST_F(BitmapFontTest, LoadsEveryBlock)
{
    auto font = load(testFont());
    EXPECT_EQ(font->info.fontSize, 24);
    EXPECT_EQ(font->info.flag7, 1);
    EXPECT_EQ(font->info.flag6, 0);
    EXPECT_EQ(font->info.flag5, 1);
    EXPECT_EQ(font->info.flag4, 0);
    EXPECT_EQ(font->info.stretchH, 100);
    EXPECT_EQ(font->info.paddingLeft, 4);
    EXPECT_EQ(font->info.spacingVert, 6);
    EXPECT_STREQ(font->info.fontName, "Test Sans");
    EXPECT_EQ(font->common.lineHeight, 20);
    EXPECT_EQ(font->common.base, 16);
    EXPECT_EQ(font->common.scaleW, 64);
    EXPECT_EQ(font->common.scaleH, 32);
    EXPECT_EQ(font->common.pages, 2);
    EXPECT_EQ(font->common.flag0, 1);
    EXPECT_EQ(font->common.flag1, 1);

    ASSERT_EQ(font->pageTable.pageCount, 2);
    EXPECT_STREQ(font->pageTable.pageNames[1], "page1.png");
    EXPECT_EQ(font->pageTable.pageTextures[0], loadTexture("DATA/PAGE0.PNG", 1));
    EXPECT_EQ(font->pageTable.pageTextures[1], loadTexture("data/page1.png", 1));
    EXPECT_NE(font->pageTable.pageTextures[0], font->pageTable.pageTextures[1]);

    ASSERT_EQ(font->glyphTable.glyphCount, 6);
    const Glyph& v = font->glyphTable.glyphs[3];
    EXPECT_EQ(v.id, 'V');
    EXPECT_EQ(v.x, 32);
    EXPECT_EQ(v.xoffset, -1);
    EXPECT_EQ(v.yoffset, 3);
    EXPECT_EQ(v.xadvance, 12);
    EXPECT_EQ(v.page, 0);
    EXPECT_EQ(v.channel, 15);
    EXPECT_EQ(font->glyphTable.glyphs[5].id, -56);

    ASSERT_EQ(font->kerningTable.kerningCount, 2);
    EXPECT_EQ(font->kerningTable.kerningPairs[0].amount, -2);
    EXPECT_EQ(font->kerningTable.kerningPairs[1].first, '\n');
}

TEST_F(BitmapFontTest, MeasuresPenAdvancesLinesAndKerning)
{
    auto font = load(testFont());
    struct Case {
        const char* text;
        float size;
        Extent expected;
    } cases[] = {
        {"", 0, {0, 20, 0}},
        {"A", 0, {11, 20, 11}},
        {"A\nB", 0, {11, 40, 10}},
        {"AB\n", 0, {21, 40, 0}},      // a trailing newline adds an empty line
        {"Z", 0, {7, 20, 7}},          // missing: the first glyph's advance
        {"AV", 0, {21, 20, 21}},       // 11 - 2 + 12
        {"VA", 0, {23, 20, 23}},       // no pair V-A
        {"A\nV", 0, {15, 40, 15}},     // V kerned against the newline (+3), not A
        {"\xC8", 0, {9, 20, 9}},       // byte 0xC8 is -56, never 200
        {"AV", 20, {21, 20, 21}},      // size = lineHeight: as size 0
        {"AV", 40, {42, 40, 42}},      // twice the line height doubles all
        {"A\nB", 40, {22, 80, 20}},
        {"AB\nA", 10, {10.5f, 20, 5.5f}},
    };
    for (const Case& c : cases) {
        Extent e = measure(*font, c.text, c.size);
        EXPECT_FLOAT_EQ(e.width, c.expected.width) << '"' << c.text << "\" at " << c.size;
        EXPECT_FLOAT_EQ(e.height, c.expected.height) << '"' << c.text << "\" at " << c.size;
        EXPECT_FLOAT_EQ(e.lastLineWidth, c.expected.lastLineWidth) << '"' << c.text << "\" at " << c.size;
    }
}

TEST_F(BitmapFontTest, HighBytesFallBackToTheFirstGlyphWhenIdsAreNonNegative)
{
    std::vector<TestGlyph> glyphs = testGlyphs();
    glyphs.pop_back(); // drop id -56, keep id 200
    FontBytes file;
    file.header().info("x").common(20, 64, 32, 2).pages({"page0.png", "page1.png"}).chars(glyphs);
    auto font = load(file);
    EXPECT_FLOAT_EQ(measure(*font, "\xC8\xFF\x80", 0).width, 21);
}

TEST_F(BitmapFontTest, DrawsOneQuadPerCharacterAtThePen)
{
    auto font = load(testFont());
    EXPECT_TRUE(captureQuads([&] { font->drawText("", 100, 50, 0xFFFFFFFFu, 0); }).empty());

    // At size 0 one texel is one unit; glyph rectangles sit at pen + offset.
    std::vector<FeedbackQuad> q = captureQuads([&] { font->drawText("AV\nBZ", 100, 50, 0x80402001u, 0); });
    ASSERT_EQ(q.size(), 4u);
    struct Expected {
        float left, top, right, bottom, s0, t0, s1, t1;
    } expected[] = {
        {100, 53, 110, 65, 8 / 64.f, 0, 18 / 64.f, 12 / 32.f},     // A at the start
        {108, 53, 118, 65, 32 / 64.f, 0, 42 / 64.f, 12 / 32.f},    // V: pen 111 - 2, offset -1
        {101, 73, 110, 85, 20 / 64.f, 4 / 32.f, 29 / 64.f, 16 / 32.f}, // B a line lower
        {111, 72, 116, 82, 0, 0, 5 / 64.f, 10 / 32.f},             // Z drawn as '?'
    };
    for (std::size_t i = 0; i < q.size(); ++i) {
        EXPECT_NEAR(q[i].left, expected[i].left, 1e-3) << "quad " << i;
        EXPECT_NEAR(q[i].top, expected[i].top, 1e-3) << "quad " << i;
        EXPECT_NEAR(q[i].right, expected[i].right, 1e-3) << "quad " << i;
        EXPECT_NEAR(q[i].bottom, expected[i].bottom, 1e-3) << "quad " << i;
        EXPECT_FLOAT_EQ(q[i].sTopLeft, expected[i].s0) << "quad " << i;
        EXPECT_FLOAT_EQ(q[i].tTopLeft, expected[i].t0) << "quad " << i;
        EXPECT_FLOAT_EQ(q[i].sBottomRight, expected[i].s1) << "quad " << i;
        EXPECT_FLOAT_EQ(q[i].tBottomRight, expected[i].t1) << "quad " << i;
        EXPECT_FLOAT_EQ(q[i].r, 0.25f);
        EXPECT_FLOAT_EQ(q[i].a, 0.5f);
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(BitmapFontTest, SizeScalesOffsetsAdvancesAndLineSteps)
{
    auto font = load(testFont());
    auto quadsAt = [&](float size) { return captureQuads([&] { font->drawText("AV\nB", 10, 10, 0xFFFFFFFFu, size); }); };
    std::vector<FeedbackQuad> own = quadsAt(0), same = quadsAt(20), twice = quadsAt(40);
    ASSERT_EQ(own.size(), 3u);
    ASSERT_EQ(same.size(), 3u);
    ASSERT_EQ(twice.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(same[i].left, own[i].left, 1e-3);
        EXPECT_NEAR(same[i].bottom, own[i].bottom, 1e-3);
        EXPECT_NEAR(twice[i].left - 10, 2 * (own[i].left - 10), 1e-3) << "quad " << i;
        EXPECT_NEAR(twice[i].right - 10, 2 * (own[i].right - 10), 1e-3) << "quad " << i;
        EXPECT_NEAR(twice[i].top - 10, 2 * (own[i].top - 10), 1e-3) << "quad " << i;
        EXPECT_NEAR(twice[i].bottom - 10, 2 * (own[i].bottom - 10), 1e-3) << "quad " << i;
        EXPECT_FLOAT_EQ(twice[i].sTopLeft, own[i].sTopLeft);
    }
}

TEST_F(BitmapFontTest, GlyphsDrawFromTheirOwnPage)
{
    auto font = load(testFont());
    const char* text = "ABBAB";
    std::vector<FeedbackQuad> quads = captureQuads([&] { font->drawText(text, 10, 10, 0xFFFFFFFFu, 80); });
    ASSERT_EQ(quads.size(), 5u);
    font->drawText(text, 10, 10, 0xFFFFFFFFu, 80);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        Rgb p = readPixel(static_cast<int>((quads[i].left + quads[i].right) / 2), static_cast<int>((quads[i].top + quads[i].bottom) / 2));
        bool onPageOne = text[i] == 'B';
        EXPECT_EQ(p.r > 200, !onPageOne) << "glyph " << i;
        EXPECT_EQ(p.g > 200, onPageOne) << "glyph " << i;
    }
}

// Damaged or short files: loading stops at the first block that does not
// fit, and whatever came before it stays.
TEST_F(BitmapFontTest, StopsAtTheFirstBadBlockKeepingTheEarlierOnes)
{
    auto base = [] { return FontBytes().header().info("Test Sans").common(20, 64, 32, 2); };
    auto withPages = [&] { return base().pages({"page0.png", "page1.png"}); };
    struct Case {
        const char* what;
        FontBytes file;
        int lineHeight, pageCount, glyphCount, kerningCount;
    } cases[] = {
        {"the whole font", testFont(), 20, 2, 6, 2},
        {"fourth byte 3", FontBytes().header(3).info("x").common(20, 64, 32, 0), 0, 0, 0, 0},
        {"wrong magic", [] { FontBytes f = testFont(); f.bytes[2] = 'G'; return f; }(), 0, 0, 0, 0},
        {"first block not info", FontBytes().header().common(20, 64, 32, 0), 0, 0, 0, 0},
        {"empty file", FontBytes(), 0, 0, 0, 0},
        {"no kerning block", withPages().chars(testGlyphs()), 20, 2, 6, 0},
        {"ends after the pages", withPages(), 20, 2, 0, 0},
        {"chars where pages belong", base().chars(testGlyphs()), 20, 0, 0, 0},
        {"info size below its fields", FontBytes().header().u8(1).u32(10).text("", 20), 0, 0, 0, 0},
        {"info size past the end", FontBytes().header().u8(1).u32(1 << 30).text("", 20), 0, 0, 0, 0},
        {"negative common size", FontBytes().header().info("x").u8(2).u32(-5).text("", 11), 0, 0, 0, 0},
        {"negative pages size", base().u8(3).u32(-1).text("page0.png", 10), 20, 0, 0, 0},
        {"first page name without its NUL", base().u8(3).u32(4 + 9).text("page0.png", 9), 20, 0, 0, 0},
        {"negative glyph size", withPages().u8(4).u32(-14).text("", 40), 20, 2, 0, 0},
        {"glyphs cut short", [&] { FontBytes f = withPages().chars(testGlyphs()); f.bytes.resize(f.bytes.size() - 1); return f; }(), 20, 2, 0, 0},
        {"kerning past the end", withPages().chars(testGlyphs()).u8(5).u32(4 + 6 * 100).u16('A').u16('V').u16(-2), 20, 2, 6, 0},
    };
    for (const Case& c : cases) {
        auto font = load(c.file);
        EXPECT_EQ(font->common.lineHeight, c.lineHeight) << c.what;
        EXPECT_EQ(font->pageTable.pageCount, c.pageCount) << c.what;
        EXPECT_EQ(font->glyphTable.glyphCount, c.glyphCount) << c.what;
        EXPECT_EQ(font->kerningTable.kerningCount, c.kerningCount) << c.what;
        if (c.pageCount == 0) {
            EXPECT_EQ(measure(*font, "AV", 0).width, 0) << c.what;
            EXPECT_EQ(measure(*font, "AV", 0).height, 0) << c.what;
            EXPECT_TRUE(captureQuads([&] { font->drawText("AV", 10, 10, 0xFFFFFFFFu, 0); }).empty()) << c.what;
        }
    }
}

TEST_F(BitmapFontTest, MissingFileLeavesTheFontEmpty)
{
    BitmapFont font;
    font.load("no-such-font.fnt");
    EXPECT_EQ(font.pageTable.pageCount, 0);
    EXPECT_EQ(font.info.fontName, nullptr);
    EXPECT_EQ(measure(font, "A", 0).width, 0);
    EXPECT_TRUE(captureQuads([&] { font.drawText("A", 10, 10, 0xFFFFFFFFu, 0); }).empty());
}

TEST_F(BitmapFontTest, PagesWithoutGlyphsDrawNothingAndMeasureZeroWide)
{
    auto font = load(FontBytes().header().info("x").common(20, 64, 32, 2).pages({"page0.png"}).chars({}));
    ASSERT_EQ(font->pageTable.pageCount, 1);
    EXPECT_TRUE(captureQuads([&] { font->drawText("AB", 10, 10, 0xFFFFFFFFu, 0); }).empty());
    Extent e = measure(*font, "AB\nA", 0);
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(e.height, 40);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(BitmapFontTest, NamesEndInsideTheirArrays)
{
    // A font name whose NUL is missing, and a second page name that fills
    // all of its bytes.
    FontBytes file;
    file.header().u8(1).u32(18 + 3).u16(24).text("", 12).text("abc", 3);
    file.common(20, 64, 32, 2).u8(3).u32(4 + 2 * 10).text("page0.png", 10).text("page1.pngX", 10);
    file.chars({{'B', 20, 4, 9, 12, 1, 3, 10, 1}});
    auto font = load(file);
    EXPECT_STREQ(font->info.fontName, "abc");
    ASSERT_EQ(font->pageTable.pageCount, 2);
    EXPECT_STREQ(font->pageTable.pageNames[1], "page1.png");
    EXPECT_EQ(font->pageTable.pageTextures[1], loadTexture("data/page1.png", 1));
}

TEST_F(BitmapFontTest, PageNamesTooLongForAPathAreNotLoaded)
{
    // "data/" + name + NUL must fit in 256 bytes: 250 characters do, 251
    // do not. All page names of a font take the first one's length.
    std::vector<TestGlyph> glyphs = {
        {'A', 8, 0, 10, 12, 0, 3, 11, 0},
        {'B', 20, 4, 9, 12, 1, 3, 10, 1},
    };
    auto fontWithPages = [&](int length) {
        std::string first(static_cast<std::size_t>(length), 'a'), second(static_cast<std::size_t>(length), 'b');
        return load(FontBytes().header().info("x").common(20, 64, 32, 2).pages({first, second}).chars(glyphs));
    };
    // Files of those names exist, so only the length can stop them (they
    // are no pictures: their textures stay empty).
    for (char c : {'a', 'b'})
        for (std::size_t length : {250, 251})
            ASSERT_TRUE(writeBytes("data/" + std::string(length, c), {}));

    // Each page is cached under its whole path (an earlier run of this test
    // in the same process may have cached it already).
    auto fits = fontWithPages(250);
    ASSERT_EQ(fits->pageTable.pageCount, 2);
    for (int page = 0; page < 2; page++) {
        unsigned texture = fits->pageTable.pageTextures[page];
        EXPECT_NE(texture, 0u) << "page " << page;
        int entry = 0;
        while (entry < textureCache.count && textureCache.entries[entry].textureName != texture)
            entry++;
        ASSERT_LT(entry, textureCache.count) << "page " << page << " is not cached";
        EXPECT_EQ(std::strlen(textureCache.entries[entry].path), 255u) << "page " << page;
    }
    int cached = textureCache.count;

    testing::internal::CaptureStderr();
    auto tooLong = fontWithPages(251);
    std::string refusals = testing::internal::GetCapturedStderr();
    ASSERT_EQ(tooLong->pageTable.pageCount, 2);
    EXPECT_STREQ(tooLong->pageTable.pageNames[1], std::string(251, 'b').c_str());
    EXPECT_EQ(tooLong->pageTable.pageTextures[0], 0u);
    EXPECT_EQ(tooLong->pageTable.pageTextures[1], 0u);
    EXPECT_EQ(textureCache.count, cached) << "nothing was looked up";
    EXPECT_NE(refusals.find("page 0"), std::string::npos) << refusals;
    EXPECT_NE(refusals.find("page 1"), std::string::npos) << refusals;

    // Glyphs on a page without a picture are left out; the pen moves on.
    std::vector<FeedbackQuad> quads = captureQuads([&] { tooLong->drawText("ABA", 0, 0, 0xFFFFFFFFu, 0); });
    EXPECT_TRUE(quads.empty());
    EXPECT_FLOAT_EQ(measure(*tooLong, "ABA", 0).width, 32);
}

// A page name comes from the font file, so it is input: only plain
// relative names of regular files inside data/ are opened. Every refusal
// is one line on stderr naming the font file and the page, and the glyphs
// of that page draw nothing while the others still do.
TEST_F(BitmapFontTest, PageNamesLeadingOutOfDataAreRefused)
{
    // Each refused name would reach a real picture if it were followed.
    ASSERT_TRUE(writePng("outside.png", 8, 8, std::vector<std::uint32_t>(64, 0xFFFFFFFFu)));
    ASSERT_EQ(mkdir("data/sub", 0755), 0);
    ASSERT_TRUE(writePng("data/sub/inner.png", 8, 8, std::vector<std::uint32_t>(64, 0xFFFFFFFFu)));
    ASSERT_TRUE(writePng("data/..dots.png", 8, 8, std::vector<std::uint32_t>(64, 0xFFFFFFFFu)));
    ASSERT_TRUE(writePng("data/p", 8, 8, std::vector<std::uint32_t>(64, 0xFFFFFFFFu)));
    const std::string absolute = dir->path + "/data/page0.png";
    const std::string backslashed = "sub\\inner.png";
    // A name that is used is the picture of its plain spelling.
    struct Case {
        std::string name;
        bool used;
        const char* plain;
    } cases[] = {
        {"page0.png", true, "page0.png"},
        {"./page0.png", true, "page0.png"},
        {".//./page0.png", true, "page0.png"},
        {"sub/inner.png", true, "sub/inner.png"},
        {"sub//./inner.png", true, "sub/inner.png"},
        {"..dots.png", true, "..dots.png"},  // dots inside a name lead nowhere
        {"../outside.png", false, nullptr},
        {"sub/../../outside.png", false, nullptr},
        {"sub/..", false, nullptr},
        {"..", false, nullptr},
        {"./.", false, nullptr},
        {absolute, false, nullptr},
        {"//" + absolute, false, nullptr},
        {backslashed, false, nullptr},
        {"..\\outside.png", false, nullptr},
        {"C:page0.png", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        // Glyph A on the named page 0, B on page 1, which is always fine
        // (all names take the first one's length, so the second is short).
        FontBytes file;
        file.header().info("x").common(20, 64, 32, 2);
        if (c.name.empty())
            file.pages({""}).chars({{'A', 8, 0, 10, 12, 0, 3, 11, 0}});
        else
            file.pages({c.name, "p"}).chars({{'A', 8, 0, 10, 12, 0, 3, 11, 0}, {'B', 20, 4, 9, 12, 1, 3, 10, 1}});
        testing::internal::CaptureStderr();
        auto font = load(file);
        std::string err = testing::internal::GetCapturedStderr();
        const std::string fontFile = "font" + std::to_string(files) + ".fnt";

        EXPECT_EQ(font->pageTable.pageTextures[0] != 0, c.used) << c.name;
        if (c.used) {
            EXPECT_EQ(font->pageTable.pageTextures[0], loadTexture(("data/" + std::string(c.plain)).c_str(), 1)) << c.name;
        }
        std::size_t quads = captureQuads([&] { font->drawText("AB", 0, 0, 0xFFFFFFFFu, 0); }).size();
        EXPECT_EQ(quads, (c.used ? 1u : 0u) + (c.name.empty() ? 0u : 1u)) << c.name;
        if (c.used) {
            EXPECT_EQ(err, "") << c.name;
        } else {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
            EXPECT_EQ(err.rfind(fontFile + ": page 0 ", 0), 0u) << c.name << ": " << err;
        }
    }
}

TEST_F(BitmapFontTest, OnlyRegularFilesAreOpened)
{
    // A FIFO that nobody writes to would hold a blocking open for ever.
    ASSERT_EQ(mkfifo("data/fifo.png", 0644), 0);
    ASSERT_EQ(mkdir("data/folder.png", 0755), 0);
    ASSERT_EQ(symlink("/dev/zero", "data/device.png"), 0);
    ASSERT_EQ(symlink("page0.png", "data/link.png"), 0);
    struct Case {
        const char* name;
        bool used;
    } cases[] = {
        {"fifo.png", false},
        {"folder.png", false},
        {"device.png", false},
        {"missing.png", false},
        {"link.png", true}, // a link to a regular file is that file
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        auto font = load(FontBytes().header().info("x").common(20, 64, 32, 1).pages({c.name}).chars({{'A', 8, 0, 10, 12, 0, 3, 11, 0}}));
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(font->pageTable.pageCount, 1) << c.name;
        EXPECT_EQ(font->pageTable.pageTextures[0] != 0, c.used) << c.name;
        EXPECT_EQ(err.empty(), c.used) << c.name << ": " << err;
    }

    // The font file itself is opened the same way.
    ASSERT_EQ(mkfifo("fifo.fnt", 0644), 0);
    BitmapFont font;
    font.load("fifo.fnt");
    font.load("data");
    EXPECT_EQ(font.info.fontName, nullptr);
    EXPECT_EQ(font.pageTable.pageCount, 0);
}

TEST_F(BitmapFontTest, LoadsOnlyThePagesThatGlyphsAreOn)
{
    // Thousands of pages, glyphs on one of them: the unused ones are never
    // looked at (none of the missing ones is reported, none is cached).
    std::vector<std::string> names(5000, "nothere.png");
    names[1] = "page0.png";
    names[2] = "page1.png";
    int cached = textureCache.count;
    testing::internal::CaptureStderr();
    auto font = load(FontBytes().header().info("x").common(20, 64, 32, 2).pages(names).chars({{'A', 8, 0, 10, 12, 0, 3, 11, 1}, {'B', 20, 4, 9, 12, 1, 3, 10, 1}}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(font->pageTable.pageCount, 5000);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(font->pageTable.pageTextures[i] != 0, i == 1) << "page " << i;
    EXPECT_LE(textureCache.count, cached + 1);

    // Without glyphs no page is used at all.
    testing::internal::CaptureStderr();
    auto bare = load(FontBytes().header().info("x").common(20, 64, 32, 2).pages({"nothere.png", "page0.png"}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(bare->pageTable.pageTextures[1], 0u);
}

TEST_F(BitmapFontTest, GlyphsOnPagesTheFontLacksAreSkippedButAdvance)
{
    std::vector<TestGlyph> glyphs = {
        {'A', 8, 0, 10, 12, 0, 3, 11, 0},
        {'B', 20, 4, 9, 12, 1, 3, 10, 2}, // only pages 0 and 1 exist
        {'C', 20, 4, 9, 12, 1, 3, 13, -1},
    };
    auto font = load(FontBytes().header().info("x").common(20, 64, 32, 2).pages({"page0.png", "page1.png"}).chars(glyphs));
    std::vector<FeedbackQuad> quads = captureQuads([&] { font->drawText("ABCA", 0, 0, 0xFFFFFFFFu, 0); });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].left, 11 + 10 + 13, 1e-3);
    EXPECT_FLOAT_EQ(measure(*font, "ABCA", 0).width, 45);
}
