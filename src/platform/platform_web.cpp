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

// The names the page (or a test) gives are in quotes here and below: the
// closure compiler renames every other property (cmake/web.cmake).
void markFrameDrawing(int drawing)
{
    EM_ASM({
        if (Module["vantrelDrawing"])
            Module["vantrelDrawing"]($0);
    }, drawing);
}

int clampedWrapMode()
{
    return GL_CLAMP_TO_EDGE;
}

// The page's field (index.html): vantrelPage.field says "typing", "given"
// or "cancelled", and holds the text given.
int openTextField(const char* question)
{
    return EM_ASM_INT({
        if (typeof window["vantrelOpenField"] !== "function")
            return 0;
        window["vantrelOpenField"](UTF8ToString($0));
        return 1;
    }, question);
}

int takeTextField(char* out, int size)
{
    return EM_ASM_INT({
        var field = window["vantrelPage"] && window["vantrelPage"]["field"];
        if (field && field["state"] === "typing")
            return 0;
        var given = field && field["state"] === "given";
        stringToUTF8(given ? field["text"] : "", $0, $1);
        if (field)
            field["state"] = "closed";
        return given ? 1 : -1;
    }, out, size);
}

void closeTextField()
{
    EM_ASM({
        if (typeof window["vantrelCloseField"] === "function")
            window["vantrelCloseField"]();
    });
}
