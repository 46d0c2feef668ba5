#include "platform/platform.h"

#include <GL/gl.h>
#include <emscripten.h>

void pauseFrame(int)
{
    // The browser paces the loop by the display; see platform.h.
}

void quitGame()
{
    // The main loop keeps the runtime alive, so a plain exit(0) would be
    // ignored. A forced exit stops the loop and calls the page's onExit,
    // which replaces the canvas with the "game closed" message.
    emscripten_cancel_main_loop();
    emscripten_force_exit(0);
}

void markFrameDrawing(int drawing)
{
    EM_ASM({
        if (Module.vantrelDrawing)
            Module.vantrelDrawing($0);
    }, drawing);
}

int clampedWrapMode()
{
    return GL_CLAMP_TO_EDGE;
}

int askText(const char* question, char* out, int size)
{
    EM_ASM({
        var answer = null;
        try {
            answer = window.prompt(UTF8ToString($0), "");
        } catch (e) {
            // a page that may not ask: as cancelled
        }
        stringToUTF8(answer === null ? "" : String(answer), $1, $2);
    }, question, out, size);
    return 1;
}
