#include "app/event_pump.h"

#include "app/touch_input.h"
#include "app/video_mode.h"
#include "audio/sound.h"
#include "game/input_state.h"
#include "game/keyboard_input.h"
#include "game/match_state.h"
#include "game/pointer_input.h"
#include "platform/platform.h"
#include "screens/online_play.h"

#include <SDL.h>

#include <cstring>

PointerPosition mapPointer(int pixelX, int pixelY, int width, int height)
{
    PointerPosition p;
    p.x = (pixelX * 640) / width;
    p.y = (pixelY * 512) / height;
    return p;
}

static void moveMouse(int pixelX, int pixelY)
{
    PointerPosition p = mapPointer(pixelX, pixelY, screenWidth, screenHeight);
    // A pointer that really moved takes the match's highlight back from
    // the keys.
    if (p.x != input.mouseX || p.y != input.mouseY)
        input.keyboardLeads = 0;
    input.mouseX = p.x;
    input.mouseY = p.y;
    input.fingerReach = 0;
}

// The keys that play a match, and what they mean there.
static int boardKeyFor(int key, int mod, BoardKey* boardKey)
{
    switch (key) {
    case SDLK_1: case SDLK_KP1: *boardKey = BoardKeyCard1; return 1;
    case SDLK_2: case SDLK_KP2: *boardKey = BoardKeyCard2; return 1;
    case SDLK_3: case SDLK_KP3: *boardKey = BoardKeyCard3; return 1;
    case SDLK_TAB:
        *boardKey = (mod & KMOD_SHIFT) ? BoardKeyPrevious : BoardKeyNext;
        return 1;
    case SDLK_RIGHT: case SDLK_DOWN: *boardKey = BoardKeyNext; return 1;
    case SDLK_LEFT: case SDLK_UP: *boardKey = BoardKeyPrevious; return 1;
    case SDLK_RETURN: case SDLK_KP_ENTER: *boardKey = BoardKeyPlay; return 1;
    default: return 0;
    }
}

// Keys held down: the key repeat's presses of a held key play nothing.
static unsigned char keyHeld[SDLK_LAST];

static void pressKey(const SDL_keysym& keysym)
{
    int key = keysym.sym;
    int repeat = key >= 0 && key < SDLK_LAST && keyHeld[key];
    if (key >= 0 && key < SDLK_LAST)
        keyHeld[key] = 1;
    // The online screen's field takes what it types first: an M in a
    // room's code is a letter there, not the sound key.
    if (online.open && onlineKey(key, keysym.mod, keysym.unicode < 0x80 ? keysym.unicode : 0))
        return;
    if (key == SDLK_m && !repeat)
        setSoundOn(!soundIsOn());

    // In a match the keys that play are the match's: the first menu or
    // results frame after it must not take one for its own button.
    BoardKey boardKey;
    if ((match.phase == PickCard || match.phase == PickDestination) && boardKeyFor(key, keysym.mod, &boardKey)) {
        if (!repeat)
            handleBoardKey(boardKey);
        return;
    }
    // The menu's buttons read the latest press, repeats included.
    input.keyEntered = key;
    input.keyMod = keysym.mod;
}

void resetInput()
{
    input = InputState{};
    std::memset(keyHeld, 0, sizeof keyHeld);
    resetTouches();
}

static void releaseKey(int key)
{
    if (key >= 0 && key < SDLK_LAST)
        keyHeld[key] = 0;
    handleKey(key);
}

void handleKey(int key)
{
    if (key != SDLK_ESCAPE)
        return;
    if (online.open) {
        onlineEscape();
        return;
    }
    if (match.phase == Menu)
        quitGame();
    setPhase(match.winner != 0 ? GameOver : Menu);
}

void handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        pressKey(event.key.keysym);
        break;
    case SDL_KEYUP:
        releaseKey(event.key.keysym.sym);
        break;
    case SDL_MOUSEMOTION:
        moveMouse(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // The press acts where it happens: with a mouse that is where the
        // last motion left the pointer anyway, but a tap in a browser
        // arrives as a press with no motion before it.
        if (event.button.button == SDL_BUTTON_LEFT) {
            moveMouse(event.button.x, event.button.y);
            input.keyboardLeads = 0;
            input.mouseDown = 1;
            refreshPointerTargets();
            handleBoardClick();
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            input.mouseDown = 0;
        break;
    case SDL_ACTIVEEVENT:
        // Keys let go while another window had the keyboard never report
        // their release here.
        if (!event.active.gain && (event.active.state & SDL_APPINPUTFOCUS))
            std::memset(keyHeld, 0, sizeof keyHeld);
        break;
    case SDL_QUIT:
        SDL_Quit();
        quitGame();
    case SDL_VIDEORESIZE:
        resizeVideoMode(event.resize.w, event.resize.h);
        break;
    default:
        break;
    }
}

void pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    pumpTouches();
}
