#include "platform/main_loop.h"

#include "app/event_pump.h"
#include "app/startup.h"
#include "app/touch_input.h"
#include "app/video_mode.h"
#include "game/match_state.h"

#include <SDL.h>
#include <emscripten.h>

void runGame(int)
{
    // A page has no desktop size to take: asked for it, the browser gives
    // the canvas's default 300 x 150. The game opens the 960 x 768 screen;
    // the page then sizes its drawing buffer to the canvas as shown
    // (vantrel_resize) and scales it to the browser window itself.
    startGame(2);
    // fps 0: one pass per display refresh (requestAnimationFrame). The
    // last argument makes this call not return, like the desktop loop.
    emscripten_set_main_loop(runLoopPass, 0, 1);
}

// What the page (packaging/web/index.html) calls between passes of the
// loop: the fingers, which it takes from the browser before the SDL layer
// sees them, the keys a phone lacks, and the size of the drawing buffer.
extern "C" {

EMSCRIPTEN_KEEPALIVE void vantrel_touch(int phase, int finger, int x, int y, int reach)
{
    if (phase >= TouchStart && phase <= TouchCancel)
        queueTouch(static_cast<TouchPhase>(phase), finger, x, y, reach);
}

EMSCRIPTEN_KEEPALIVE int vantrel_in_match()
{
    return match.phase == PickCard || match.phase == PickDestination;
}

// The page's control for leaving a match: what Escape does there.
EMSCRIPTEN_KEEPALIVE void vantrel_leave_match()
{
    if (vantrel_in_match())
        handleKey(SDLK_ESCAPE);
}

EMSCRIPTEN_KEEPALIVE void vantrel_resize(int width, int height)
{
    if (width != screenWidth || height != screenHeight)
        resizeVideoMode(width, height);
}
}
