#include "platform/main_loop.h"

#include "app/event_pump.h"
#include "app/startup.h"
#include "app/touch_input.h"
#include "app/video_mode.h"
#include "audio/sound.h"
#include "game/match_state.h"
#include "online/page_address.h"
#include "screens/online_play.h"

#include <SDL.h>
#include <emscripten.h>

void runGame(int, char**)
{
    // A page has no desktop size to take: asked for it, the browser gives
    // the canvas's default 300 x 150. The game opens a window-like screen
    // at the drawing buffer the page has worked out for its canvas as
    // shown (its vantrelBuffer(); 960 x 768 when it has none yet), so the
    // pictures are loaded once, at the size they are drawn at. The page
    // sizes the buffer again when the canvas changes (vantrel_resize) and
    // scales it to the browser window itself. The page's name is in
    // quotes: closure renames the others (cmake/web.cmake).
    int width = EM_ASM_INT({
        var size = Module["vantrelBuffer"] && Module["vantrelBuffer"]();
        return size ? size.width | 0 : 0;
    });
    int height = EM_ASM_INT({
        var size = Module["vantrelBuffer"] && Module["vantrelBuffer"]();
        return size ? size.height | 0 : 0;
    });
    setWindowSize(width, height);
    startGame(2);
    openStartScreen(readPageArguments(pageAddress()));
    // fps 0: one pass per display refresh (requestAnimationFrame). The
    // last argument makes this call not return, like the desktop loop.
    emscripten_set_main_loop(runLoopPass, 0, 1);
}

// What the page (packaging/web/index.html) calls between passes of the
// loop: the fingers, which it takes from the browser before the SDL layer
// sees them, the keys a phone lacks, the size of the drawing buffer, the
// sound on or off (its bar's control; M does the same), and the network
// back.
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

// The network is back, or the page is seen again: online play tries a
// dropped connection again now.
EMSCRIPTEN_KEEPALIVE void vantrel_network_back()
{
    onlineNetworkBack();
}

EMSCRIPTEN_KEEPALIVE void vantrel_resize(int width, int height)
{
    if (width != screenWidth || height != screenHeight)
        resizeVideoMode(width, height);
}

EMSCRIPTEN_KEEPALIVE int vantrel_sound_on()
{
    return soundIsOn();
}

// Kept in the page's local storage, as the desktop keeps it in its file.
EMSCRIPTEN_KEEPALIVE void vantrel_set_sound(int on)
{
    setSoundOn(on);
}
}
