#include "screens/button.h"

#include "game/input_state.h"
#include "render/bitmap_font.h"
#include "test_window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

enum { A = 11, B = 22, C = 33 };

// Three buttons stacked like the menu's: A at y 0, B at y 50, C at y 100.
struct Pointer {
    int x, y, down;
};
const Pointer OVER_A = { 10, 10, 0 }, OVER_B = { 10, 60, 0 }, NOWHERE = { 300, 300, 0 };

Pointer held(Pointer p)
{
    p.down = 1;
    return p;
}

struct Frame {
    int hits[3]; // what doButton returned for A, B, C
};

Frame runFrame(Pointer p, int key = 0, int mod = 0)
{
    input.mouseX = p.x;
    input.mouseY = p.y;
    input.mouseDown = p.down;
    if (key) {
        input.keyEntered = key;
        input.keyMod = mod;
    }
    static BitmapFont noFont; // measures 0 and draws nothing
    Frame f;
    uiBegin();
    f.hits[0] = doButton(A, noFont, "A", 0, 0, 100, 40, 0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF000000);
    f.hits[1] = doButton(B, noFont, "B", 0, 50, 100, 40, 0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF000000);
    f.hits[2] = doButton(C, noFont, "C", 0, 100, 100, 40, 0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF000000);
    uiEnd();
    return f;
}

int activated(const Frame& f)
{
    int ids[] = { A, B, C };
    for (int k = 0; k < 3; k++)
        if (f.hits[k])
            return ids[k];
    return 0;
}

class Button : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        ui = UiContext{};
        input = InputState{};
    }
};

TEST_F(Button, AClickActivatesOnceOnRelease)
{
    EXPECT_EQ(activated(runFrame(OVER_A)), 0);
    EXPECT_EQ(ui.focusId, A); // the first button drawn takes the focus
    EXPECT_EQ(activated(runFrame(held(OVER_A))), 0);
    EXPECT_EQ(ui.activeId, A);
    EXPECT_EQ(buttonLook(A), ButtonPressed);
    EXPECT_EQ(activated(runFrame(OVER_A)), A);
    EXPECT_EQ(ui.activeId, 0);
    EXPECT_EQ(activated(runFrame(OVER_A)), 0);
}

TEST_F(Button, MouseSequences)
{
    const struct {
        const char* what;
        std::vector<Pointer> frames;
        int activatesOnce; // the button activated in the sequence, 0 none
    } cases[] = {
        { "click on B", { OVER_B, held(OVER_B), OVER_B, OVER_B }, B },
        { "press off every button, drag onto B", { held(NOWHERE), held(OVER_B), OVER_B }, 0 },
        { "press on A, release on B", { held(OVER_A), held(OVER_B), OVER_B }, 0 },
        { "press on A, away and back", { held(OVER_A), held(NOWHERE), held(OVER_A), OVER_A }, A },
        { "press on A, release off every button", { held(OVER_A), NOWHERE, NOWHERE }, 0 },
    };
    for (const auto& c : cases) {
        ui = UiContext{};
        std::vector<int> hits;
        for (const Pointer& p : c.frames)
            if (int id = activated(runFrame(p)))
                hits.push_back(id);
        EXPECT_EQ(hits, c.activatesOnce ? std::vector<int>{ c.activatesOnce } : std::vector<int>{}) << c.what;
        if (c.activatesOnce) {
            EXPECT_EQ(ui.focusId, c.activatesOnce) << c.what;
        }
    }
}

TEST_F(Button, DraggingOntoAnotherButtonHighlightsItWhileTheFirstStaysActive)
{
    runFrame(held(OVER_A));
    runFrame(held(OVER_B));
    EXPECT_EQ(ui.hotId, B);
    EXPECT_EQ(ui.activeId, A);
    EXPECT_EQ(buttonLook(B), ButtonHighlighted);
    EXPECT_EQ(buttonLook(A), ButtonPressed); // A has the focus and is active
}

TEST_F(Button, APressAndReleaseInOneDrainActivatesNothing)
{
    // The event pump left mouseDown 0: no frame ever sees the button held.
    runFrame(OVER_A);
    EXPECT_EQ(activated(runFrame(OVER_A)), 0);
    EXPECT_EQ(ui.activeId, 0);
}

TEST_F(Button, TabAndShiftTabMoveTheFocusAndWrap)
{
    runFrame(NOWHERE);
    ASSERT_EQ(ui.focusId, A);
    const struct {
        int key, mod, focusAfter;
    } frames[] = {
        { SDLK_TAB, 0, B },
        { SDLK_TAB, 0, C },
        { SDLK_TAB, 0, 0 },                       // past the last: nobody takes it this frame
        { 0, 0, A },                              // ...so the first button takes it next frame
        { SDLK_TAB, KMOD_LSHIFT, C },             // from the first back to the last
        { SDLK_TAB, KMOD_RSHIFT, B },
        { SDLK_TAB, KMOD_LSHIFT | KMOD_CAPS, A },
    };
    for (const auto& f : frames) {
        runFrame(NOWHERE, f.key, f.mod);
        EXPECT_EQ(ui.focusId, f.focusAfter) << "key " << f.key << " mod " << f.mod;
        EXPECT_EQ(input.keyEntered, 0);
    }
}

TEST_F(Button, EnterActivatesTheFocusedButtonOnlyOncePerPress)
{
    runFrame(NOWHERE);
    runFrame(NOWHERE, SDLK_TAB);
    ASSERT_EQ(ui.focusId, B);
    EXPECT_EQ(activated(runFrame(NOWHERE, SDLK_RETURN)), B);
    EXPECT_EQ(input.keyEntered, 0);
    EXPECT_EQ(activated(runFrame(NOWHERE)), 0);
}

TEST_F(Button, EnterAndAMouseReleaseBothActivateInOneFrame)
{
    runFrame(held(OVER_B));
    Frame f = runFrame(OVER_B, SDLK_RETURN);
    EXPECT_EQ(f.hits[0], 1); // focused A by Enter
    EXPECT_EQ(f.hits[1], 1); // B by the release
}

TEST_F(Button, AFocusOnAButtonNoLongerDrawnWaitsForTab)
{
    ui.focusId = 999;
    EXPECT_EQ(activated(runFrame(NOWHERE, SDLK_RETURN)), 0);
    EXPECT_EQ(buttonLook(A), ButtonPlain);
    runFrame(NOWHERE, SDLK_TAB); // nobody consumes it: uiEnd clears the focus
    EXPECT_EQ(ui.focusId, 0);
    runFrame(NOWHERE);
    EXPECT_EQ(ui.focusId, A);
}

TEST(ButtonHit, FloorsEachValueBeforeAdding)
{
    // x 10.7, w 20.9: columns 10..29, the right edge floor(x) + floor(w) = 30
    // and not floor(x + w) = 31. y 4.5, h 9.99: rows 4..12.
    const struct {
        int mouseX, mouseY, inside;
    } cases[] = {
        { 10, 5, 1 }, { 9, 5, 0 }, { 29, 5, 1 }, { 30, 5, 0 },
        { 15, 4, 1 }, { 15, 3, 0 }, { 15, 12, 1 }, { 15, 13, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(buttonHit(10.7f, 4.5f, 20.9f, 9.99f, c.mouseX, c.mouseY), c.inside) << c.mouseX << ", " << c.mouseY;
}

} // namespace
