#include "app/event_pump.h"
#include "app/startup.h"
#include "app/video_mode.h"

#include "game/input_state.h"
#include "game/match_state.h"
#include "render/texture_cache.h"
#include "png_file.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <SDL.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

void pushKey(Uint8 type, SDLKey key, SDLMod mod = KMOD_NONE)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    push(e);
}

void pushButton(Uint8 type, Uint8 button)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = 900; // the press's own position is never used
    e.button.y = 700;
    push(e);
}

void pushMotion(Uint16 x, Uint16 y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

// The game's own 960 x 768 window, with the events the window system sent
// while it opened already drained.
class EventPump : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        setVideoMode(2);
        SDL_Delay(50);
        pumpEvents();
        input = InputState{};
        match = MatchState{};
        useManualClock(7000);
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(EventPump, EscapeActsOnReleaseOnly)
{
    const struct {
        GamePhase phase;
        int winner;
        GamePhase after;
    } cases[] = {
        { PickCard, 0, Menu },
        { PickDestination, 0, Menu },
        { PickCard, 2, GameOver },
        { PickDestination, 1, GameOver },
        { GameOver, 0, Menu },
        { GameOver, 3, GameOver }, // stays, with a new time stamp
    };
    for (const auto& c : cases) {
        match.phase = c.phase;
        match.winner = c.winner;
        match.phaseStartTime = 0;
        for (int k = 0; k < 3; k++) // held down, with the key repeat's presses
            pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        pumpEvents();
        EXPECT_EQ(match.phase, c.phase);
        EXPECT_EQ(match.phaseStartTime, 0);
        EXPECT_EQ(input.keyEntered, SDLK_ESCAPE);

        pushKey(SDL_KEYUP, SDLK_ESCAPE);
        pumpEvents();
        EXPECT_EQ(match.phase, c.after) << "from phase " << c.phase << ", winner " << c.winner;
        EXPECT_EQ(match.phaseStartTime, 7000);
    }
}

// A pass drains the events first and then runs the screen of the phase
// they left: Escape released in a match draws the menu in the same pass
// (the menu frame is the one that moves deckRng on, by one draw).
TEST_F(EventPump, APhaseChangedByTheEventsTakesEffectInTheSamePass)
{
    startNewGame(1); // seat 0 is a person: the match frame never draws
    MersenneTwister untouched = deckRng;
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);

    runLoopPass();

    EXPECT_EQ(match.phase, Menu);
    untouched.nextU31();
    EXPECT_EQ(deckRng.nextU31(), untouched.nextU31());
}

TEST_F(EventPump, OtherKeysAreOnlyRemembered)
{
    match.phase = PickCard;
    pushKey(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT);
    pushKey(SDL_KEYUP, SDLK_TAB);
    pushKey(SDL_KEYUP, SDLK_RETURN);
    pumpEvents();
    EXPECT_EQ(input.keyEntered, SDLK_TAB);
    EXPECT_EQ(input.keyMod, KMOD_LSHIFT);
    EXPECT_EQ(match.phase, PickCard);
}

TEST_F(EventPump, EscapeOnTheMenuQuits)
{
    EXPECT_EXIT(
        {
            pushKey(SDL_KEYUP, SDLK_ESCAPE);
            pumpEvents();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EventPump, TheCloseRequestQuits)
{
    EXPECT_EXIT(
        {
            match.phase = PickCard;
            SDL_Event e{};
            e.type = SDL_QUIT;
            push(e);
            pumpEvents();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EventPump, PointerAndLeftButton)
{
    pushMotion(959, 767);
    pumpEvents();
    EXPECT_EQ(input.mouseX, 639);
    EXPECT_EQ(input.mouseY, 511);

    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    pumpEvents();
    EXPECT_EQ(input.mouseDown, 1);
    EXPECT_EQ(input.mouseX, 639); // a press does not move the pointer

    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP);
    pumpEvents();
    EXPECT_EQ(input.mouseDown, 0);

    // Pressed and released within one drain: no frame sees it held.
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    pumpEvents();
    EXPECT_EQ(input.mouseDown, 0);
}

TEST_F(EventPump, ALeftPressReachesTheMatchAtOnce)
{
    // A person pointing at a playable card: the press confirms it, even
    // when the release follows in the same drain.
    startNewGame(1);
    match.selectedHandSlot = 0;
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    pumpEvents();
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(input.mouseDown, 0);
}

std::vector<unsigned char> levelZero(unsigned texture, int& width)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    std::vector<unsigned char> pixels(width > 0 ? width * width * 4 : 0);
    if (width > 0)
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A 4 x 4 picture with four coloured quarters.
std::string writeTestPicture()
{
    const std::uint32_t colours[4] = { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF };
    std::vector<std::uint32_t> pixels(16);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            pixels[y * 4 + x] = colours[(y / 2) * 2 + x / 2];
    std::string path = ::testing::TempDir() + "vantrel_resize_quarters.png";
    writePng(path, 4, 4, pixels);
    return path;
}

// The whole run draws in a 640 x 512 virtual screen, y down, through the
// projection matrix; the model-view matrix is never touched.
TEST_F(EventPump, TheVirtualScreenIs640By512WithYDown)
{
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);

    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // Column-major: x' = m[0] x + m[12], y' = m[5] y + m[13].
    const struct {
        float x, y, ndcX, ndcY;
    } corners[] = { { 0, 0, -1, 1 }, { 640, 512, 1, -1 }, { 320, 256, 0, 0 } };
    for (const auto& c : corners) {
        EXPECT_FLOAT_EQ(m[0] * c.x + m[12], c.ndcX) << c.x;
        EXPECT_FLOAT_EQ(m[5] * c.y + m[13], c.ndcY) << c.y;
    }
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST_F(EventPump, AResizedWindowIsOpenedAgainAtTheNewSizeWithItsTextures)
{
    unsigned texture = loadTexture(writeTestPicture().c_str(), 1);
    int widthBefore = 0;
    std::vector<unsigned char> before = levelZero(texture, widthBefore);
    ASSERT_EQ(widthBefore, 4);

    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    e.resize.w = 800;
    e.resize.h = 600;
    push(e);
    pumpEvents();

    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(screenHeight, 600);
    EXPECT_EQ(isFullScreen(), 0);
    ASSERT_NE(SDL_GetVideoSurface(), nullptr);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 800);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 600);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 25);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 750);
    EXPECT_EQ(viewport[3], 600);

    int widthAfter = 0;
    EXPECT_EQ(levelZero(texture, widthAfter), before);
    EXPECT_EQ(widthAfter, 4);

    pushMotion(799, 599); // the pointer follows the new size
    pumpEvents();
    EXPECT_EQ(input.mouseX, 639);
    EXPECT_EQ(input.mouseY, 511);
}

TEST_F(EventPump, AResizeNoticeInFullScreenKeepsTheDesktopSize)
{
    setVideoMode(0);
    ASSERT_EQ(isFullScreen(), 1);
    const int desktopWidth = screenWidth, desktopHeight = screenHeight;

    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    e.resize.w = 800;
    e.resize.h = 600;
    push(e);
    pumpEvents();
    EXPECT_EQ(screenWidth, desktopWidth);
    EXPECT_EQ(screenHeight, desktopHeight);
    EXPECT_EQ(isFullScreen(), 1);
}

} // namespace
