#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One 640 x 512 OpenGL window per test process, with the game's
// projection (x right 0..640, y down 0..512), so one virtual unit is one
// pixel.
void openTestWindow();

// The game's view again, and a clean slate: black frame, texturing and
// blending off (every test sets up what it relies on).
void resetTestView();

// The colour of the pixel whose centre is (x + 0.5, y + 0.5) in virtual
// units, each channel 0 to 255.
struct Rgb {
    int r, g, b;
};
Rgb readPixel(int x, int y);

// Level `level` of a texture as packed pixel words; empty when the level
// has no image.
std::vector<std::uint32_t> readTextureLevel(unsigned texture, int level, int& width, int& height);

// Every triangle that draw() sends through GL, caught in feedback mode
// instead of being drawn.
struct FeedbackVertex {
    float x, y;        // virtual units
    float s, t;        // texture coordinate
    float r, g, b, a;  // vertex colour
};
typedef std::vector<FeedbackVertex> FeedbackTriangle;
std::vector<FeedbackTriangle> captureTriangles(const std::function<void()>& draw);

// The same, as axis-aligned quads: each four-vertex strip gives two
// triangles, joined here into the rectangle they cover, with the texture
// coordinates found at its top-left and bottom-right corners.
struct FeedbackQuad {
    float left, top, right, bottom;
    float sTopLeft, tTopLeft, sBottomRight, tBottomRight;
    float r, g, b, a;
};
std::vector<FeedbackQuad> captureQuads(const std::function<void()>& draw);

// Test fixture: opens the window once and resets the view before each test.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
};
