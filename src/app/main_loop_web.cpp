#include "app/main_loop.h"

#include "app/startup.h"

#include <emscripten.h>

void runGame(int)
{
    // A page has no desktop size to take: asked for it, the browser gives
    // the canvas's default 300 x 150. The page always gets the 960 x 768
    // screen and scales it to the browser window itself.
    startGame(2);
    // fps 0: one pass per display refresh (requestAnimationFrame). The
    // last argument makes this call not return, like the desktop loop.
    emscripten_set_main_loop(runLoopPass, 0, 1);
}
