#include "app/event_pump.h"
#include "app/startup.h"
#include "app/video_mode.h"
#include "audio/sound.h"

#include "game/input_state.h"
#include "game/board.h"
#include "game/match_state.h"
#include "game/rule_steps.h"
#include "render/draw.h"
#include "render/texture_cache.h"
#include "screens/online_play.h"
#include "png_file.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <SDL.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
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

void pushButton(Uint8 type, Uint8 button, Uint16 x = 900, Uint16 y = 700)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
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

// The last notice the library sends as a new window comes up: SDL 1.2
// asks for the window to be drawn; sdl12-compat sends no such notice and
// ends with the window gaining the keyboard focus.
bool windowIsShownBy(const SDL_Event& e)
{
    if (e.type == SDL_VIDEOEXPOSE)
        return true;
    return e.type == SDL_ACTIVEEVENT && e.active.gain && (e.active.state & SDL_APPINPUTFOCUS);
}

// Handles what the window system sends while the window opens (the pointer
// entering it, for one), up to the notice that the window is on screen.
// Waiting a fixed time instead would leave a late notice to land in the
// middle of a test on a busy machine.
void drainUntilShown()
{
    const Uint32 deadline = SDL_GetTicks() + 10000;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            handleEvent(e);
            if (windowIsShownBy(e))
                return;
        }
        ASSERT_LT(SDL_GetTicks(), deadline) << "the window was not shown within 10 s";
        SDL_Delay(1);
    }
}

void pushResize(int width, int height)
{
    SDL_Event e{};
    e.type = SDL_VIDEORESIZE;
    e.resize.w = width;
    e.resize.h = height;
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
        ASSERT_NO_FATAL_FAILURE(drainUntilShown());
        resetInput(); // no key held, no finger down from an earlier test
        match = MatchState{};
        useManualClock(7000);
    }
    void TearDown() override { SDL_Quit(); }
};

// The tests that end the program (in a process of their own).
using EventPumpDeathTest = EventPump;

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

// Keys with no meaning in a match (and any release but Escape's) are
// only remembered, for the first menu or results frame after it.
TEST_F(EventPump, OtherKeysAreOnlyRemembered)
{
    match.phase = PickCard;
    pushKey(SDL_KEYDOWN, SDLK_m, KMOD_LSHIFT);
    pushKey(SDL_KEYUP, SDLK_m);
    pushKey(SDL_KEYUP, SDLK_TAB);
    pushKey(SDL_KEYUP, SDLK_RETURN);
    pumpEvents();
    EXPECT_EQ(input.keyEntered, SDLK_m);
    EXPECT_EQ(input.keyMod, KMOD_LSHIFT);
    EXPECT_EQ(match.phase, PickCard);

    match.phase = Menu; // on the menu Tab is the buttons'
    pushKey(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT);
    pumpEvents();
    EXPECT_EQ(input.keyEntered, SDLK_TAB);
    EXPECT_EQ(input.keyMod, KMOD_LSHIFT);
}

// The online join field's letters are its own: an M in a room's code is
// typed there and does not switch the sound.
TEST_F(EventPump, TheJoinFieldTakesItsLettersBeforeTheSoundKey)
{
    openOnlineScreen();
    online.typing = 1;
    const int soundBefore = soundIsOn();
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = SDLK_m;
    press.key.keysym.unicode = 'm';
    push(press);
    pushKey(SDL_KEYUP, SDLK_m);
    pumpEvents();
    EXPECT_EQ(online.field, "m");
    EXPECT_EQ(soundIsOn(), soundBefore);
    onlineEscape(); // the field
    onlineEscape(); // the online screen
    EXPECT_EQ(online.open, 0);
}

TEST_F(EventPumpDeathTest, EscapeOnTheMenuQuits)
{
    EXPECT_EXIT(
        {
            pushKey(SDL_KEYUP, SDLK_ESCAPE);
            pumpEvents();
        },
        ::testing::ExitedWithCode(0), "");
}

// The real loop, a match of three computer seats started a few seconds
// before each wrap of the clock (past 2^31 ms the int turns negative, past
// 2^32 ms the ticks start again at 0): it plays on across the wrap, Escape
// returns to the menu and Escape there ends the game with status 0.
TEST_F(EventPumpDeathTest, AcrossTheClockWrapsAMatchPlaysOnAndEscapeQuits)
{
    for (int start : { 2147483647 - 3000, -3000 }) {
        EXPECT_EXIT(
            {
                useManualClock(start);
                startNewGame(0);
                int moves = 0;
                // 6 s of play: a dozen moves, nobody near the finish.
                for (int pass = 0; pass < 120; pass++) {
                    int seat = match.currentPlayer;
                    advanceManualClock(50);
                    runLoopPass();
                    moves += match.currentPlayer != seat;
                }
                if (moves < 8)
                    std::exit(3); // the match stalled at the wrap
                pushKey(SDL_KEYUP, SDLK_ESCAPE);
                runLoopPass();
                if (match.phase != Menu)
                    std::exit(4);
                pushKey(SDL_KEYUP, SDLK_ESCAPE);
                runLoopPass();
                std::exit(5); // still running
            },
            ::testing::ExitedWithCode(0), "")
            << "start " << start;
    }
}

TEST_F(EventPumpDeathTest, TheCloseRequestQuits)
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

    // A press carries its own position: the pointer goes there.
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 900, 700);
    pumpEvents();
    EXPECT_EQ(input.mouseDown, 1);
    EXPECT_EQ(input.mouseX, 600);
    EXPECT_EQ(input.mouseY, 466);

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

// A tap in a browser is a press and a release with no motion before them:
// the press acts where it lands, on the card and then on the destination
// under it, even with the release in the same drain. Mouse-free start: the
// pointer never moved.
TEST_F(EventPump, APressActsWhereItLandsWithNoMotionBeforeIt)
{
    startNewGame(1);
    runRuleSteps(clockTicks()); // the frame that evaluates seat 0's turn
    int slot = 0;
    while (slot < 3 && !match.handPlayable[slot])
        slot++;
    ASSERT_LT(slot, 3);
    ASSERT_EQ(input.mouseX, 0);

    // The card's band, in window pixels (1.5 per virtual unit).
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 864, static_cast<Uint16>(60 + 105 * slot));
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 864, static_cast<Uint16>(60 + 105 * slot));
    pumpEvents();
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.selectedHandSlot, slot);
    EXPECT_EQ(input.mouseDown, 0);

    runRuleSteps(clockTicks()); // lists the card's destinations
    ASSERT_GT(match.destinationCount, 0);
    int target = match.destinations[match.destinationCount - 1];
    Uint16 x = static_cast<Uint16>(boardNodes[target].x * 3 / 2);
    Uint16 y = static_cast<Uint16>(boardNodes[target].y * 3 / 2);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
    pumpEvents();
    EXPECT_EQ(players[0].node, target);
    EXPECT_EQ(match.currentPlayer, 1);
}

// Keys play a match once per press: the key repeat's presses of a held key
// do nothing, and the keys that play are the match's (the results screen
// after the match must not take them for its own button). Other keys stay
// for the menu, as before.
TEST_F(EventPump, MatchKeysActOncePerPressAndAreUsedUp)
{
    startNewGame(1);
    runRuleSteps(clockTicks());
    int playable = match.handPlayable[0] + match.handPlayable[1] + match.handPlayable[2];
    ASSERT_GE(playable, 2);

    for (int k = 0; k < 4; k++) // held: one press, three repeats
        pushKey(SDL_KEYDOWN, SDLK_TAB);
    pumpEvents();
    int first = match.selectedHandSlot;
    EXPECT_NE(first, -1);
    EXPECT_EQ(input.keyEntered, 0);

    pushKey(SDL_KEYUP, SDLK_TAB);
    pushKey(SDL_KEYDOWN, SDLK_DOWN);
    pumpEvents();
    EXPECT_NE(match.selectedHandSlot, first);
    EXPECT_EQ(match.phase, PickCard);

    pushKey(SDL_KEYDOWN, SDLK_a); // no meaning in a match: remembered
    pumpEvents();
    EXPECT_EQ(input.keyEntered, SDLK_a);

    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    pumpEvents();
    EXPECT_EQ(match.phase, PickDestination);
    runRuleSteps(clockTicks()); // lists the card's destinations
    // Held on: the repeats do not go on to play a destination.
    pushKey(SDL_KEYDOWN, SDLK_TAB);
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    pumpEvents();
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.currentPlayer, 0);
    pushKey(SDL_KEYUP, SDLK_RETURN);
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    pumpEvents();
    EXPECT_EQ(match.currentPlayer, 1);
}

// Keys and pointer share one highlight: a key marks a destination, the
// pointer then moves onto another, and Enter plays the pointer's.
TEST_F(EventPump, WhicheverMovedLastDecidesWhatEnterPlays)
{
    startNewGame(1);
    runRuleSteps(clockTicks());
    // A card with two destinations or more (a number key in PickDestination
    // switches to that card).
    for (int slot = 0; slot < 3 && match.destinationCount < 2; slot++) {
        pushKey(SDL_KEYDOWN, static_cast<SDLKey>(SDLK_1 + slot));
        pushKey(SDL_KEYUP, static_cast<SDLKey>(SDLK_1 + slot));
        pumpEvents();
        runRuleSteps(clockTicks());
    }
    ASSERT_EQ(match.phase, PickDestination);
    ASSERT_GE(match.destinationCount, 2);

    pushKey(SDL_KEYDOWN, SDLK_TAB);
    pushKey(SDL_KEYUP, SDLK_TAB);
    pumpEvents();
    int keys = match.cursorNode;
    int other = match.destinations[0] == keys ? match.destinations[1] : match.destinations[0];
    runRuleSteps(clockTicks());
    EXPECT_EQ(match.cursorNode, keys); // the frame keeps the keys' mark

    pushMotion(static_cast<Uint16>(boardNodes[other].x * 3 / 2), static_cast<Uint16>(boardNodes[other].y * 3 / 2));
    pumpEvents();
    runRuleSteps(clockTicks());
    EXPECT_EQ(match.cursorNode, other);
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    pumpEvents();
    EXPECT_EQ(players[0].node, other);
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
    if (!writePng(path, 4, 4, pixels)) // writePng has said why on stderr
        throw std::runtime_error("cannot write the fixture " + path);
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

    pushResize(800, 600);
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

// The colour of the pixel of the frame being drawn that shows virtual point
// (x, y), through the viewport of the mode now open.
struct Colour {
    int r, g, b;
};
Colour pixelAtVirtual(float x, float y)
{
    Viewport v = letterboxViewport(screenWidth, screenHeight);
    int px = v.x + static_cast<int>(x * v.width / 640);
    int py = v.y + static_cast<int>((512 - y) * v.height / 512); // GL rows count from the bottom
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Colour{p[0], p[1], p[2]};
}

// On some systems a change of video mode (the window resized, or toggled to
// the full screen) replaces the OpenGL context, and every texture with it;
// the pictures must come back under the names the game already holds, or
// the player sees white squares. SDL here keeps the context across a mode
// change, so the test starts the video subsystem again first: the mode
// change then meets a context without a single texture, as it would there.
TEST_F(EventPump, AfterAModeChangeInANewContextThePicturesDrawAgain)
{
    const struct {
        const char* change;
        void (*apply)();
    } changes[] = {
        {"a resize notice", [] {
             pushResize(800, 600);
             pumpEvents();
         }},
        {"the full screen", [] { setVideoMode(0); }},
    };
    unsigned texture = loadTexture(writeTestPicture().c_str(), 1);
    for (const auto& c : changes) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The game's window size: the changes below keep or shrink it, so
        // the pixels read back lie inside what X has given the window.
        ASSERT_NE(SDL_SetVideoMode(960, 768, 0, SDL_OPENGL), nullptr) << SDL_GetError();
        ASSERT_FALSE(glIsTexture(texture)) << "the context outlived the restart: this proves nothing";

        c.apply();

        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawSprite(texture, 320, 256, 256, 256, 0xFFFFFFFF);
        // The picture's red, green and blue quarters (its fourth is white,
        // like a texture without an image).
        const struct {
            float x, y;
            Colour colour;
        } quarters[] = {{256, 192, {254, 0, 0}}, {384, 192, {0, 254, 0}}, {256, 320, {0, 0, 254}}};
        for (const auto& q : quarters) {
            Colour p = pixelAtVirtual(q.x, q.y);
            EXPECT_NEAR(p.r, q.colour.r, 2) << "after " << c.change << " at " << q.x << ", " << q.y;
            EXPECT_NEAR(p.g, q.colour.g, 2) << "after " << c.change << " at " << q.x << ", " << q.y;
            EXPECT_NEAR(p.b, q.colour.b, 2) << "after " << c.change << " at " << q.x << ", " << q.y;
        }
    }
}

TEST_F(EventPump, AResizeNoticeInFullScreenKeepsTheDesktopSize)
{
    setVideoMode(0);
    ASSERT_EQ(isFullScreen(), 1);
    const int desktopWidth = screenWidth, desktopHeight = screenHeight;

    pushResize(800, 600);
    pumpEvents();
    EXPECT_EQ(screenWidth, desktopWidth);
    EXPECT_EQ(screenHeight, desktopHeight);
    EXPECT_EQ(isFullScreen(), 1);
}

} // namespace
