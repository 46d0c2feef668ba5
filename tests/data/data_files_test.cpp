// The files of data/ loaded as the game loads them: pictures through the
// game's PNG decode, the font through the game's own loader in a GL window.
#include "game/board.h"
#include "render/bitmap_font.h"
#include "render/png_file_decode.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string dataPath(const std::string& name) { return std::string(VANTREL_SOURCE_DIR) + "/data/" + name; }

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

struct Pixel {
    int r, g, b, a;
};

// The colour type in the file's header: 2 is RGB, 6 RGBA.
int colourType(const std::string& name)
{
    std::FILE* f = std::fopen(dataPath(name).c_str(), "rb");
    unsigned char header[26] = {};
    bool read = f != nullptr && std::fread(header, sizeof header, 1, f) == 1;
    if (f != nullptr)
        std::fclose(f);
    return read ? header[25] : -1;
}

// A decoded picture, freed at the end of the scope.
struct Picture {
    DecodedPicture decoded;
    int w, h;
    explicit Picture(const std::string& name)
    {
        decodePngFile(dataPath(name).c_str(), decoded);
        w = decoded.width;
        h = decoded.height;
    }
    ~Picture() { std::free(decoded.pixels); }
    bool ok() const { return decoded.pixels != nullptr; }
};

Pixel pixelAt(const Picture& p, int x, int y)
{
    std::uint32_t v = p.decoded.pixels[static_cast<std::size_t>(y) * p.w + x];
    return { static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v >> 16 & 0xFF),
             static_cast<int>(v >> 24) };
}

// FNV-1a over the decoded words as bytes in memory order.
std::uint64_t checksum(const Picture& p)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < static_cast<std::size_t>(p.w) * p.h; ++i)
        for (int k = 0; k < 4; ++k) {
            h ^= p.decoded.pixels[i] >> (8 * k) & 0xFF;
            h *= 0x100000001b3ull;
        }
    return h;
}

// Every picture has an alpha channel that gives its shape and a
// power-of-two size (OpenGL 1.1 needs it). Sprites drawn over the board or
// the cards must be see-through at their corners; the board covers its
// square completely.
TEST(DataFiles, PicturesHaveAlphaAndPowerOfTwoSizes)
{
    struct Case {
        const char* name;
        bool transparentCorners;
    };
    const Case cases[] = {
        { "board.png", false },   { "cardback.png", true }, { "card1.png", true },   { "card2.png", true },
        { "card3.png", true },    { "card4.png", true },    { "card5.png", true },   { "card6.png", true },
        { "arrow.png", true },    { "car.png", true },      { "circle.png", true },  { "novalid.png", true },
        { "logo.png", true },     { "smoke.png", true },    { "vera24_0.png", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p(c.name);
        ASSERT_TRUE(p.ok()) << p.decoded.failure;
        // The data tools store an opaque picture without its alpha channel
        // (the decode makes it opaque again): for the board that is a
        // quarter less to download.
        if (!c.transparentCorners) {
            EXPECT_EQ(colourType(c.name), 2) << "RGB";
        }
        EXPECT_TRUE(isPowerOfTwo(p.w)) << p.w;
        EXPECT_TRUE(isPowerOfTwo(p.h)) << p.h;
        const int corners[4][2] = { { 0, 0 }, { p.w - 1, 0 }, { 0, p.h - 1 }, { p.w - 1, p.h - 1 } };
        for (const auto& xy : corners)
            EXPECT_EQ(pixelAt(p, xy[0], xy[1]).a, c.transparentCorners ? 0 : 255) << xy[0] << "," << xy[1];
    }
}

// The words every picture decodes to, recorded from the game's earlier
// decoder and surface conversion before it read PNG with libpng directly:
// a change of decoder must not change a single shipped pixel.
TEST(DataFiles, PicturesDecodeToTheWordsTheyAlwaysHad)
{
    struct Case {
        const char* name;
        int width, height;
        std::uint64_t checksum;
    };
    const Case cases[] = {
        { "arrow.png", 128, 128, 0xc4e12c866f429cc8ull },
        { "board.png", 1024, 1024, 0x10a9e4a765792d4aull },
        { "car.png", 64, 64, 0x559ce035c8196f64ull },
        { "card1.png", 128, 128, 0xa171286705a924c4ull },
        { "card2.png", 128, 128, 0x3e30ab15f61141c0ull },
        { "card3.png", 128, 128, 0xc48df65d826a9883ull },
        { "card4.png", 128, 128, 0x9d8f382f2bb6f408ull },
        { "card5.png", 128, 128, 0x682fc1e2359685a3ull },
        { "card6.png", 128, 128, 0x5e5461e1a4ea7e67ull },
        { "cardback.png", 128, 128, 0xc1dd8cf25ec35964ull },
        { "circle.png", 128, 128, 0x410a3275eb492ee6ull },
        { "logo.png", 1024, 256, 0x4f85d6edc99ad41dull },
        { "novalid.png", 128, 128, 0xe846129d745edd69ull },
        { "smoke.png", 64, 64, 0x69800f0d263fec3full },
        { "vera24_0.png", 256, 256, 0xfde134ecdba9c94aull },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p(c.name);
        ASSERT_TRUE(p.ok()) << p.decoded.failure;
        EXPECT_EQ(p.w, c.width);
        EXPECT_EQ(p.h, c.height);
        EXPECT_EQ(checksum(p), c.checksum);
    }
}

// The board is drawn over virtual 0..512 and the cars stand at the node
// positions of the rules' table: under every node there must be a spot, and
// all around it, as far as an 18 x 18 car reaches, road rather than grass
// or trees.
TEST(DataFiles, BoardHasRoadAndSpotUnderEveryNode)
{
    Picture p("board.png");
    ASSERT_TRUE(p.ok());
    double scale = p.w / 512.0;
    for (int n = 0; n < BOARD_NODE_COUNT; ++n) {
        SCOPED_TRACE("node " + std::to_string(n));
        double x = boardNodes[n].x, y = boardNodes[n].y;
        Pixel spot = pixelAt(p, static_cast<int>(x * scale), static_cast<int>(y * scale));
        EXPECT_GT(std::min({ spot.r, spot.g, spot.b }), 220);
        for (int k = 0; k < 8; ++k) {
            double a = k * M_PI / 4;
            Pixel around = pixelAt(p, static_cast<int>((x + 8 * std::cos(a)) * scale),
                                   static_cast<int>((y + 8 * std::sin(a)) * scale));
            bool green = around.g > around.r + 25 && around.g > around.b + 25;
            EXPECT_FALSE(green) << "direction " << k;
        }
    }
}

// The car is tinted by multiplying its colours, so most of it must be
// light; the arrow's tip must sit at the top centre, where the game expects
// it when it turns the arrow into the pointer.
TEST(DataFiles, CarTakesTintAndArrowTipIsTopCentre)
{
    Picture car("car.png");
    ASSERT_TRUE(car.ok());
    int opaque = 0, light = 0;
    for (int y = 0; y < car.h; ++y)
        for (int x = 0; x < car.w; ++x) {
            Pixel px = pixelAt(car, x, y);
            if (px.a < 128)
                continue;
            ++opaque;
            light += std::min({ px.r, px.g, px.b }) > 170;
        }
    EXPECT_GT(light * 2, opaque);

    Picture arrow("arrow.png");
    ASSERT_TRUE(arrow.ok());
    int w = arrow.w, h = arrow.h;
    bool tip = false;
    for (int y = 0; y < h / 16; ++y)
        for (int x = w / 2 - 2; x <= w / 2 + 1; ++x)
            tip = tip || pixelAt(arrow, x, y).a > 128;
    EXPECT_TRUE(tip);
    for (int y = 0; y < h / 4; ++y) {
        EXPECT_EQ(pixelAt(arrow, w / 8, y).a, 0);
        EXPECT_EQ(pixelAt(arrow, w - 1 - w / 8, y).a, 0);
    }
}

class FontFile : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        std::atexit(SDL_Quit);
        ASSERT_NE(SDL_SetVideoMode(64, 64, 0, SDL_OPENGL), nullptr) << SDL_GetError();
        // the loader finds its pages under data/ of the working directory
        ASSERT_EQ(chdir(VANTREL_SOURCE_DIR), 0);
        font = new BitmapFont;
        font->load("data/vera24.fnt");
    }
    static void TearDownTestSuite() { delete font; }
    static BitmapFont* font;
};
BitmapFont* FontFile::font = nullptr;

TEST_F(FontFile, LoadsWithGlyphsPagesAndKerning)
{
    ASSERT_NE(font, nullptr);
    EXPECT_GE(font->common.lineHeight, 24);
    EXPECT_LE(font->common.lineHeight, 32);

    for (int c = 32; c <= 126; ++c) {
        bool found = false;
        for (int i = 0; i < font->glyphTable.glyphCount; ++i)
            found = found || font->glyphTable.glyphs[i].id == c;
        EXPECT_TRUE(found) << "character " << c;
    }

    ASSERT_GE(font->pageTable.pageCount, 1);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, font->pageTable.pageTextures[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, font->common.scaleW) << "page 0 did not load";

    EXPECT_GT(font->kerningTable.kerningCount, 0);

    // the menu's buttons are 256 wide
    float w = 0, h = 0, last = 0;
    font->measureText("Single player", w, h, last, 0);
    EXPECT_GT(w, 100);
    EXPECT_LT(w, 256);
    EXPECT_EQ(h, font->common.lineHeight);
}

// Each glyph's rectangle lies on its page with a ring of at least two
// transparent texels inside its edge, so that neighbours do not bleed into
// each other on the smaller mipmap levels.
TEST_F(FontFile, GlyphsArePaddedOnTheirPage)
{
    ASSERT_NE(font, nullptr);
    ASSERT_GE(font->pageTable.pageCount, 1);
    Picture page(font->pageTable.pageNames[0]);
    ASSERT_TRUE(page.ok());
    ASSERT_EQ(page.w, font->common.scaleW);
    ASSERT_EQ(page.h, font->common.scaleH);
    int inked = 0, notWhite = 0;
    for (int i = 0; i < font->glyphTable.glyphCount; ++i) {
        const Glyph& g = font->glyphTable.glyphs[i];
        SCOPED_TRACE("glyph " + std::to_string(g.id));
        EXPECT_EQ(g.page, 0);
        ASSERT_GE(g.x, 0);
        ASSERT_GE(g.y, 0);
        ASSERT_LE(g.x + g.width, page.w);
        ASSERT_LE(g.y + g.height, page.h);
        int inkOnRing = 0;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x) {
                bool ring = x < g.x + 2 || x >= g.x + g.width - 2 || y < g.y + 2 || y >= g.y + g.height - 2;
                Pixel px = pixelAt(page, x, y);
                if (px.a == 0)
                    continue;
                inkOnRing += ring;
                ++inked;
                notWhite += px.r + px.g + px.b != 3 * 255;
            }
        EXPECT_EQ(inkOnRing, 0);
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(notWhite, 0) << "glyphs are white, their coverage in alpha";
}

}  // namespace
