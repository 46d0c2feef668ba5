// The files of data/ loaded as the game loads them: pictures through
// SDL_image, the font through the game's own loader in a GL window.
#include "game/board.h"
#include "render/bitmap_font.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string dataPath(const std::string& name) { return std::string(VANTREL_SOURCE_DIR) + "/data/" + name; }

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

struct Pixel {
    int r, g, b, a;
};

Pixel pixelAt(SDL_Surface* s, int x, int y)
{
    SDL_LockSurface(s);
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    for (int i = 0; i < s->format->BytesPerPixel; ++i)
        v |= static_cast<Uint32>(p[i]) << (8 * i);
    SDL_UnlockSurface(s);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return { r, g, b, a };
}

// A loaded picture, freed at the end of the scope.
struct Picture {
    SDL_Surface* surface;
    explicit Picture(const std::string& name) : surface(IMG_Load(dataPath(name).c_str())) {}
    ~Picture()
    {
        if (surface)
            SDL_FreeSurface(surface);
    }
};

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
        ASSERT_NE(p.surface, nullptr) << IMG_GetError();
        SDL_Surface* s = p.surface;
        EXPECT_NE(s->format->Amask, 0u);
        EXPECT_TRUE(isPowerOfTwo(s->w)) << s->w;
        EXPECT_TRUE(isPowerOfTwo(s->h)) << s->h;
        const int corners[4][2] = { { 0, 0 }, { s->w - 1, 0 }, { 0, s->h - 1 }, { s->w - 1, s->h - 1 } };
        for (const auto& xy : corners)
            EXPECT_EQ(pixelAt(s, xy[0], xy[1]).a, c.transparentCorners ? 0 : 255) << xy[0] << "," << xy[1];
    }
}

// The board is drawn over virtual 0..512 and the cars stand at the node
// positions of the rules' table: under every node there must be a spot, and
// all around it, as far as an 18 x 18 car reaches, road rather than grass
// or trees.
TEST(DataFiles, BoardHasRoadAndSpotUnderEveryNode)
{
    Picture p("board.png");
    ASSERT_NE(p.surface, nullptr);
    double scale = p.surface->w / 512.0;
    for (int n = 0; n < BOARD_NODE_COUNT; ++n) {
        SCOPED_TRACE("node " + std::to_string(n));
        double x = boardNodes[n].x, y = boardNodes[n].y;
        Pixel spot = pixelAt(p.surface, static_cast<int>(x * scale), static_cast<int>(y * scale));
        EXPECT_GT(std::min({ spot.r, spot.g, spot.b }), 220);
        for (int k = 0; k < 8; ++k) {
            double a = k * M_PI / 4;
            Pixel around = pixelAt(p.surface, static_cast<int>((x + 8 * std::cos(a)) * scale),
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
    ASSERT_NE(car.surface, nullptr);
    int opaque = 0, light = 0;
    for (int y = 0; y < car.surface->h; ++y)
        for (int x = 0; x < car.surface->w; ++x) {
            Pixel px = pixelAt(car.surface, x, y);
            if (px.a < 128)
                continue;
            ++opaque;
            light += std::min({ px.r, px.g, px.b }) > 170;
        }
    EXPECT_GT(light * 2, opaque);

    Picture arrow("arrow.png");
    ASSERT_NE(arrow.surface, nullptr);
    int w = arrow.surface->w, h = arrow.surface->h;
    bool tip = false;
    for (int y = 0; y < h / 16; ++y)
        for (int x = w / 2 - 2; x <= w / 2 + 1; ++x)
            tip = tip || pixelAt(arrow.surface, x, y).a > 128;
    EXPECT_TRUE(tip);
    for (int y = 0; y < h / 4; ++y) {
        EXPECT_EQ(pixelAt(arrow.surface, w / 8, y).a, 0);
        EXPECT_EQ(pixelAt(arrow.surface, w - 1 - w / 8, y).a, 0);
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
    ASSERT_NE(page.surface, nullptr);
    ASSERT_EQ(page.surface->w, font->common.scaleW);
    ASSERT_EQ(page.surface->h, font->common.scaleH);
    int inked = 0, notWhite = 0;
    for (int i = 0; i < font->glyphTable.glyphCount; ++i) {
        const Glyph& g = font->glyphTable.glyphs[i];
        SCOPED_TRACE("glyph " + std::to_string(g.id));
        EXPECT_EQ(g.page, 0);
        ASSERT_GE(g.x, 0);
        ASSERT_GE(g.y, 0);
        ASSERT_LE(g.x + g.width, page.surface->w);
        ASSERT_LE(g.y + g.height, page.surface->h);
        int inkOnRing = 0;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x) {
                bool ring = x < g.x + 2 || x >= g.x + g.width - 2 || y < g.y + 2 || y >= g.y + g.height - 2;
                Pixel px = pixelAt(page.surface, x, y);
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
