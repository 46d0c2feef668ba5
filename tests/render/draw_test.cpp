/*
 * Tests the drawing helpers against a real GL window in two ways: shapes and colours are first
 * caught in feedback mode through captureQuads or captureTriangles, then drawn for real and
 * checked by reading pixels back. A 4 x 4 texture of four single-colour quadrants shows which
 * corner of the image lands where and which way up it is. Each test also checks the GL state a
 * call leaves behind: texturing off, alpha blending on, and an unchanged projection matrix.
 * DrawTest inherits GlTest, so every test starts from the reset view and a black frame.
 */
#include "render/draw.h"

#include "render/texture_cache.h"
#include "render/texture_handles.h"

#include "gl_test_window.h"

#include <GL/gl.h>

#include <cstring>

namespace {

std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a)
{
    // Red goes in the low byte and alpha in the high byte, so rgba(255, 0, 0, 255) is 0xFF0000FF.
    return r | g << 8 | b << 16 | a << 24;
}

const std::uint32_t red = rgba(255, 0, 0, 255), green = rgba(0, 255, 0, 255);
const std::uint32_t blue = rgba(0, 0, 255, 255), white = rgba(255, 255, 255, 255);

// A 4 x 4 picture in four 2 x 2 quadrants: red top left, green top right,
// blue bottom left, white bottom right.
unsigned quadrantTexture()
{
    // Row-major, index y * 4 + x; row 0 is the image row the sprite test expects at the top of the
    // screen.
    std::vector<std::uint32_t> pixels(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[y * 4 + x] = y < 2 ? (x < 2 ? red : green) : (x < 2 ? blue : white);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The new name is bound just before this call, so the pixels are uploaded to this texture.
    uploadPixels(pixels.data(), 4, 4, 1);
    return name;
}

// Which quadrant colour a pixel shows: 'r', 'g', 'b', 'w', or '?' when
// it is none of them.
char colourAt(int x, int y)
{
    Rgb p = readPixel(x, y);
    // The thresholds allow for filtering and rounding; an edge pixel that mixes two quadrants
    // passes neither test and comes out '?'.
    bool r = p.r > 200, g = p.g > 200, b = p.b > 200;
    bool rOff = p.r < 30, gOff = p.g < 30, bOff = p.b < 30;
    if (r && gOff && bOff) return 'r';
    if (rOff && g && bOff) return 'g';
    if (rOff && gOff && b) return 'b';
    if (r && g && b) return 'w';
    return '?';
}

// Quadrant colours of a 64 x 64 sprite centred on (cx, cy), read clockwise
// from the top left.
std::string quadrantsAround(int cx, int cy)
{
    // Each quadrant of a 64 x 64 sprite is 32 wide, so an offset of 16 samples the middle of each
    // quadrant, away from edges where filtering mixes colours; an unturned sprite reads "rgwb".
    return {colourAt(cx - 16, cy - 16), colourAt(cx + 16, cy - 16), colourAt(cx + 16, cy + 16), colourAt(cx - 16, cy + 16)};
}

// The GL state every draw call in these tests must leave behind.
void expectTexturingOffBlendingOn()
{
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

// Alpha is the top byte of the ARGB word, and each byte is divided by 256, so 0xFF gives
// 0.99609375 and never 1.0. For 0x80402001, a = 0x80/256 = 0.5 and b = 0x01/256 = 0.00390625.
// Exact EXPECT_EQ works because these fractions are exact in float.
TEST(GlColor, EachByteIsDividedBy256)
{
    struct Case {
        ArgbColor argb;
        GlColor expected;
    } cases[] = {
        {0xFF000000u, {0, 0, 0, 0.99609375f}},
        {0x00FFFFFFu, {0.99609375f, 0.99609375f, 0.99609375f, 0}},
        {0x80402001u, {0.25f, 0.125f, 0.00390625f, 0.5f}},
        {0x12345678u, {0x34 / 256.0f, 0x56 / 256.0f, 0x78 / 256.0f, 0x12 / 256.0f}},
    };
    for (const Case& c : cases) {
        GlColor got = glColorFromArgb(c.argb);
        EXPECT_EQ(got.r, c.expected.r) << std::hex << c.argb;
        EXPECT_EQ(got.g, c.expected.g) << std::hex << c.argb;
        EXPECT_EQ(got.b, c.expected.b) << std::hex << c.argb;
        EXPECT_EQ(got.a, c.expected.a) << std::hex << c.argb;
    }
}

class DrawTest : public GlTest {};

TEST_F(DrawTest, RectIsAStripInTheGivenColour)
{
    // The arguments are left, top, width and height: 10 + 30 gives right 40, and 20 + 40 gives
    // bottom 60.
    std::vector<FeedbackQuad> quads = captureQuads([] { drawRect(10, 20, 30, 40, 0x80402001u); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].left, 10, 1e-3);
    EXPECT_NEAR(quads[0].top, 20, 1e-3);
    EXPECT_NEAR(quads[0].right, 40, 1e-3);
    EXPECT_NEAR(quads[0].bottom, 60, 1e-3);
    EXPECT_FLOAT_EQ(quads[0].r, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].g, 0.125f);
    EXPECT_FLOAT_EQ(quads[0].b, 0.00390625f);
    EXPECT_FLOAT_EQ(quads[0].a, 0.5f);
}

TEST_F(DrawTest, RectBlendsBecauseTexturedCallsLeaveBlendingOn)
{
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The sprite is drawn first so that blending is switched on; it sits at (600, 480), clear of
    // the pixels read below.
    drawSprite(quadrantTexture(), 600, 480, 8, 8, 0xFFFFFFFFu); // as every screen does first
    drawRect(0, 0, 100, 100, 0x00FFFFFFu);
    drawRect(100, 0, 100, 100, 0xFF000000u);
    drawRect(200, 0, 100, 100, 0x80000000u);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Over the white clear, alpha 0 leaves white. Alpha 255/256 in black leaves 255/256 = about 1
    // of white. Alpha 0x80 in black halves white to about 128.
    Rgb untouched = readPixel(50, 50), covered = readPixel(150, 50), half = readPixel(250, 50);
    EXPECT_EQ(untouched.r + untouched.g + untouched.b, 3 * 255);
    EXPECT_LE(covered.r, 1) << "alpha 255/256 lets a trace of the white through";
    EXPECT_NEAR(half.r, 128, 1);
}

TEST_F(DrawTest, SpritePutsTheFirstImageRowAtTheTop)
{
    unsigned texture = quadrantTexture();
    // The sprite is centred on (100, 200): 100 +- 32 gives 68..132 and 200 +- 16 gives 184..216.
    // Texture (0, 0) sits at the top left. Colour 0xFF00FF00 gives green 255/256 and red 0.
    std::vector<FeedbackQuad> quads = captureQuads([&] { drawSprite(texture, 100, 200, 64, 32, 0xFF00FF00u); });
    ASSERT_EQ(quads.size(), 1u);
    const FeedbackQuad& q = quads[0];
    EXPECT_NEAR(q.left, 68, 1e-3);
    EXPECT_NEAR(q.right, 132, 1e-3);
    EXPECT_NEAR(q.top, 184, 1e-3);
    EXPECT_NEAR(q.bottom, 216, 1e-3);
    EXPECT_EQ(q.sTopLeft, 0);
    EXPECT_EQ(q.tTopLeft, 0);
    EXPECT_EQ(q.sBottomRight, 1);
    EXPECT_EQ(q.tBottomRight, 1);
    EXPECT_FLOAT_EQ(q.g, 0.99609375f);
    EXPECT_FLOAT_EQ(q.r, 0);

    drawSprite(texture, 100, 100, 64, 64, 0xFFFFFFFFu);
    EXPECT_EQ(quadrantsAround(100, 100), "rgwb");
    expectTexturingOffBlendingOn();
}

TEST_F(DrawTest, RotatedSpriteTurnsClockwiseAndRestoresTheMatrix)
{
    unsigned texture = quadrantTexture();
    auto plain = captureTriangles([&] { drawSprite(texture, 300, 200, 64, 48, 0xFFFFFFFFu); });
    // A turn of 0 degrees must produce the same vertices as the plain sprite.
    auto turned = captureTriangles([&] { drawRotatedSprite(texture, 300, 200, 64, 48, 0xFFFFFFFFu, 0); });
    ASSERT_EQ(plain.size(), turned.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        for (std::size_t k = 0; k < plain[i].size(); ++k) {
            EXPECT_NEAR(turned[i][k].x, plain[i][k].x, 1e-3);
            EXPECT_NEAR(turned[i][k].y, plain[i][k].y, 1e-3);
        }

    // The projection matrix and stack depth are recorded so the test can show that the rotation is
    // undone after each call.
    GLfloat before[16], after[16];
    GLint depthBefore = 0, depthAfter = 0;
    glGetFloatv(GL_PROJECTION_MATRIX, before);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthBefore);
    struct Case {
        int cx, degrees;
        const char* quadrants; // clockwise from the top left
    } cases[] = {
        {100, 0, "rgwb"},
        {200, 90, "brgw"},
        {300, 180, "wbrg"},
        {400, -90, "gwbr"},
        {500, 360, "rgwb"},
    };
    // All five sprites are drawn before any pixel is read; centres 100 apart keep the 64-wide
    // sprites from overlapping even when turned.
    for (const Case& c : cases)
        drawRotatedSprite(texture, static_cast<float>(c.cx), 100, 64, 64, 0xFFFFFFFFu, c.degrees);
    for (const Case& c : cases)
        EXPECT_EQ(quadrantsAround(c.cx, 100), c.quadrants) << c.degrees << " degrees";

    glGetFloatv(GL_PROJECTION_MATRIX, after);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(depthAfter, depthBefore);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // Matrix mode must still be GL_PROJECTION, as resetTestView left it.
    EXPECT_EQ(mode, GL_PROJECTION);
    expectTexturingOffBlendingOn();
}

TEST_F(DrawTest, CardHasAnUpsideDownReflectionBelowIt)
{
    unsigned faces = quadrantTexture();
    GLuint back = 0;
    glGenTextures(1, &back);
    glBindTexture(GL_TEXTURE_2D, back);
    // A 2 x 2 all-green image for the card back.
    std::vector<std::uint32_t> greenPixels(4, green);
    uploadPixels(greenPixels.data(), 2, 2, 1);
    cardTextures[0] = back;
    cardTextures[3] = faces;

    // The card is 80 x 80, centred on (100, 100), so it spans 60..140. Its reflection is a second
    // quad of the same size directly below it, 140..220, with t running from 1 at its top to 0 at
    // its bottom. This flips it upside down while leaving left and right as they are.
    std::vector<FeedbackQuad> quads = captureQuads([] { drawCard(100, 100, 3); });
    ASSERT_EQ(quads.size(), 2u);
    const FeedbackQuad& card = quads[0];
    const FeedbackQuad& mirror = quads[1];
    EXPECT_NEAR(card.left, 60, 1e-3);
    EXPECT_NEAR(card.top, 60, 1e-3);
    EXPECT_NEAR(card.right, 140, 1e-3);
    EXPECT_NEAR(card.bottom, 140, 1e-3);
    EXPECT_EQ(card.tTopLeft, 0);
    EXPECT_EQ(card.tBottomRight, 1);
    EXPECT_NEAR(mirror.left, 60, 1e-3);
    EXPECT_NEAR(mirror.top, 140, 1e-3);
    EXPECT_NEAR(mirror.right, 140, 1e-3);
    EXPECT_NEAR(mirror.bottom, 220, 1e-3);
    EXPECT_EQ(mirror.sTopLeft, 0);
    EXPECT_EQ(mirror.tTopLeft, 1);
    EXPECT_EQ(mirror.sBottomRight, 1);
    EXPECT_EQ(mirror.tBottomRight, 0);
    EXPECT_EQ(card.a, 1.0f) << "cards are drawn in full colour, not 255/256";

    // Reading back: at x = 80 the card shows red above blue, and the reflection below shows blue
    // then red. At x = 120 the reflection's lower half shows green, the image's top right. Card 0
    // draws the all-green back.
    drawCard(100, 100, 3);
    drawCard(300, 100, 0);
    EXPECT_EQ(colourAt(80, 80), 'r');
    EXPECT_EQ(colourAt(80, 120), 'b');
    EXPECT_EQ(colourAt(80, 160), 'b') << "the reflection starts with the card's bottom";
    EXPECT_EQ(colourAt(80, 200), 'r');
    EXPECT_EQ(colourAt(120, 200), 'g');
    EXPECT_EQ(colourAt(300, 100), 'g') << "index 0 is the card back";
    EXPECT_EQ(colourAt(300, 200), 'g');
    expectTexturingOffBlendingOn();
}
