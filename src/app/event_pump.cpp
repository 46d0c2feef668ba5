#include "app/event_pump.h"

#include "app/touch_input.h"
#include "app/video_mode.h"
#include "game/input_state.h"
#include "game/match_state.h"
#include "game/pointer_input.h"
#include "render/platform.h"

#include <SDL.h>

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
    input.mouseX = p.x;
    input.mouseY = p.y;
    input.fingerReach = 0;
}

void handleKey(int key)
{
    if (key != SDLK_ESCAPE)
        return;
    if (match.phase == Menu)
        quitGame();
    setPhase(match.winner != 0 ? GameOver : Menu);
}

void handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        input.keyEntered = event.key.keysym.sym;
        input.keyMod = event.key.keysym.mod;
        break;
    case SDL_KEYUP:
        handleKey(event.key.keysym.sym);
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
            input.mouseDown = 1;
            refreshPointerTargets();
            handleBoardClick();
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            input.mouseDown = 0;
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
