/*
 * Checks the pure arithmetic that places the game's 5:4 picture in a window, picks its video mode
 * at start and maps pointer positions back to a 640 by 512 virtual screen. Each test feeds plain
 * numbers to one function and compares every field of the struct it returns. Only the window-size
 * test touches shared state: setWindowSize sets a size that later chooseVideoMode calls read.
 */
#include "app/event_pump.h"
#include "app/video_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The picture is the largest 5:4 rectangle that fits. For 1920 x 1080 it is 1080 × 1.25 = 1350
// wide, and the offset is (1920 − 1350) / 2 = 285. For 1024 x 1280 it is 1024 × 0.8 = 819.2 tall,
// and the offset (1280 − 819.2) / 2 = 230.4 truncates to 230.
TEST(Letterbox, KeepsFiveByFourCentredWithBarsOnTwoSides)
{
    const struct {
        int width, height;
        Viewport expected;
    } cases[] = {
        { 960, 768, { 0, 0, 960, 768 } },      // exactly 5:4
        { 1280, 1024, { 0, 0, 1280, 1024 } },  // a tiny negative offset truncates to 0
        { 1024, 768, { 32, 0, 960, 768 } },
        { 1920, 1080, { 285, 0, 1350, 1080 } },
        { 1680, 1050, { 183, 0, 1312, 1050 } },
        { 1000, 799, { 0, 0, 998, 799 } },     // offset from the unrounded 998.75
        { 1000, 802, { 0, 0, 1000, 800 } },    // 0.99999... truncates to 0
        { 1024, 1280, { 0, 230, 1024, 819 } },
        { 800, 600, { 25, 0, 750, 600 } },
        { 0, 0, { 0, 0, 0, 0 } },              // no area: nothing to divide by
        { 0, 768, { 0, 0, 0, 0 } },
        { 960, 0, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        Viewport v = letterboxViewport(c.width, c.height);
        EXPECT_EQ(v.x, c.expected.x) << c.width << " x " << c.height;
        EXPECT_EQ(v.y, c.expected.y) << c.width << " x " << c.height;
        EXPECT_EQ(v.width, c.expected.width) << c.width << " x " << c.height;
        EXPECT_EQ(v.height, c.expected.height) << c.width << " x " << c.height;
    }
}

// With one or no arguments the game takes the desktop's size full screen. With any other count it
// opens a 960 x 768 window. A desktop size of zero or below on either side falls back to that
// window and sets desktopUnknown.
TEST(VideoMode, DesktopWithoutASizeFallsBackToTheWindow)
{
    const struct {
        int arguments, desktopWidth, desktopHeight;
        VideoModeChoice expected;
    } cases[] = {
        { 2, 1920, 1080, { 960, 768, 0, 0 } },
        { 5, 0, 0, { 960, 768, 0, 0 } },
        { 1, 1920, 1080, { 1920, 1080, 1, 0 } },
        { 0, 1280, 1024, { 1280, 1024, 1, 0 } },
        { 1, 0, 0, { 960, 768, 0, 1 } },
        { 1, 1920, 0, { 960, 768, 0, 1 } },
        { 1, 0, 1080, { 960, 768, 0, 1 } },
        { 1, -1, -1, { 960, 768, 0, 1 } },
    };
    for (const auto& c : cases) {
        VideoModeChoice m = chooseVideoMode(c.arguments, c.desktopWidth, c.desktopHeight);
        const std::string what = std::to_string(c.arguments) + " arguments, desktop " + std::to_string(c.desktopWidth) + " x " + std::to_string(c.desktopHeight);
        EXPECT_EQ(m.width, c.expected.width) << what;
        EXPECT_EQ(m.height, c.expected.height) << what;
        EXPECT_EQ(m.fullScreen, c.expected.fullScreen) << what;
        EXPECT_EQ(m.desktopUnknown, c.expected.desktopUnknown) << what;
    }
}

// A page opens the game at its canvas's buffer; a size without area keeps
// the one before. The full screen never takes it.
TEST(VideoMode, TheWindowOpensAtTheSizeSetBeforehand)
{
    // The last two sizes have no area, so both are ignored and 1200 x 960 stays.
    setWindowSize(1200, 960);
    setWindowSize(0, 768);
    setWindowSize(1000, -1);
    VideoModeChoice window = chooseVideoMode(2, 1920, 1080);
    VideoModeChoice unknown = chooseVideoMode(1, 0, 0);
    VideoModeChoice full = chooseVideoMode(1, 1920, 1080);
    // Puts the default size back before the checks, so that later tests see 960 x 768 even when a
    // check here fails.
    setWindowSize(960, 768);
    EXPECT_EQ(window.width, 1200);
    EXPECT_EQ(window.height, 960);
    EXPECT_EQ(unknown.width, 1200);
    EXPECT_EQ(unknown.height, 960);
    EXPECT_EQ(full.width, 1920);
    EXPECT_EQ(full.height, 1080);
}

// Pointer positions scale to the 640 x 512 virtual screen across the whole window and truncate.
// For example, 959 × 640 / 960 = 639.3 gives 639. A point in a side bar, 2 × 640 / 1920 = 0.67,
// lands on 0 rather than off the screen.
TEST(PointerMapping, ScalesByTheWholeWindowBarsIncluded)
{
    const struct {
        int x, y, width, height, virtualX, virtualY;
    } cases[] = {
        { 0, 0, 960, 768, 0, 0 },
        { 959, 767, 960, 768, 639, 511 },
        { 480, 384, 960, 768, 320, 256 },
        { 960, 540, 1920, 1080, 320, 256 },
        { 1919, 1079, 1920, 1080, 639, 511 },
        { 2, 2, 1920, 1080, 0, 0 }, // in the bar, still on the virtual screen
    };
    for (const auto& c : cases) {
        PointerPosition p = mapPointer(c.x, c.y, c.width, c.height);
        EXPECT_EQ(p.x, c.virtualX) << c.x << ", " << c.y << " in " << c.width << " x " << c.height;
        EXPECT_EQ(p.y, c.virtualY) << c.x << ", " << c.y << " in " << c.width << " x " << c.height;
    }
}

} // namespace
