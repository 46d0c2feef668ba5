#include "platform/platform.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdlib>

void pauseFrame(int milliseconds)
{
    SDL_Delay(static_cast<Uint32>(milliseconds));
}

void quitGame()
{
    // SDL_Quit is registered with atexit at start-up.
    std::exit(0);
}

void markFrameDrawing(int)
{
    // Only a page's measures ask where the drawing is.
}

int clampedWrapMode()
{
    return GL_CLAMP;
}

int openTextField(const char*)
{
    return 0;
}

int takeTextField(char* out, int size)
{
    if (size > 0)
        out[0] = 0;
    return -1;
}

void closeTextField() {}
