// Small checks of the running game's window for the test scripts.
//
//   window_probe menu-responds WINDOW SECONDS
//       exits 0 once the menu answers the pointer: the "Quit" button's face
//       lights up while the pointer is over it and not while it is away.
//       That needs the main loop running the menu frame and reading events,
//       whatever the pictures and the font look like. Exits 1 on timeout.
//   window_probe pixel WINDOW X Y
//       prints the colour of one pixel of the window as "R G B".
//   window_probe close WINDOW
//       sends the window manager's close request.
//   window_probe point WINDOW X Y SECONDS
//       moves the pointer to pixel (X, Y) of the window and exits 0 once a
//       frame draws the game's pointer there (so the game has handled the
//       motion and everything sent before it), 1 after SECONDS without.
//   window_probe pointer-at WINDOW X Y
//       exits 0 when the window shows the game's pointer at (X, Y) now.
#include "menu_layout.h"
#include "x11_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// False when the window is gone.
static bool quitFace(Display* display, Window window, Rgb& face)
{
    WindowShot shot = takeShot(display, window);
    face = pixelAt(shot, faceProbeX, buttonProbeRows[QUIT_BUTTON_INDEX]);
    bool seen = shot.image != nullptr;
    freeShot(shot);
    return seen;
}

// The pointer is moved away from "Quit" and the face watched until it holds
// still; then the pointer is moved over it and the face watched until it
// lights up. Watching for the change, rather than looking once after a
// fixed pause, lets slow frames (a sanitizer build on a busy machine) only
// make it take longer.
static int menuResponds(Display* display, Window window, int seconds)
{
    long long deadline = steadyMilliseconds() + 1000LL * seconds;
    xdotool("mousemove --window %lu 900 100", window);
    Rgb away, before;
    bool seen = quitFace(display, window, before);
    bool still = false;
    while (seen && !still && steadyMilliseconds() < deadline) {
        sleepMilliseconds(100);
        seen = quitFace(display, window, away);
        still = near(away, before, 0);
        before = away;
    }
    if (still) {
        // Over "Quit", nudged by a pixel every second: a motion that the
        // game missed while it was still starting up is sent again.
        xdotool("mousemove --window %lu 600 640", window);
        long long nudgeAt = steadyMilliseconds() + 1000;
        int nudge = 0;
        Rgb over;
        while (quitFace(display, window, over) && steadyMilliseconds() < deadline) {
            if (faceLit(over, away))
                return 0;
            if (steadyMilliseconds() >= nudgeAt) {
                nudge ^= 1;
                xdotool("mousemove --window %lu 600 %d", window, 640 + nudge);
                nudgeAt = steadyMilliseconds() + 1000;
            }
            sleepMilliseconds(20);
        }
    }
    std::fprintf(stderr, "the menu did not answer the pointer\n");
    return 1;
}

static int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s menu-responds WINDOW SECONDS | pixel WINDOW X Y | close WINDOW"
                         " | point WINDOW X Y SECONDS | pointer-at WINDOW X Y\n", program);
    return 2;
}

static int probe(Display* display, int argc, char** argv)
{
    Window window = std::strtoul(argv[2], nullptr, 0);
    if (std::strcmp(argv[1], "menu-responds") == 0 && argc == 4)
        return menuResponds(display, window, std::atoi(argv[3]));
    if (std::strcmp(argv[1], "pixel") == 0 && argc == 5) {
        WindowShot shot = takeShot(display, window);
        Rgb p = pixelAt(shot, std::atoi(argv[3]), std::atoi(argv[4]));
        freeShot(shot);
        std::printf("%d %d %d\n", p.r, p.g, p.b);
        return shot.width > 0 ? 0 : 1;
    }
    if (std::strcmp(argv[1], "point") == 0 && argc == 6) {
        if (pointAndWait(display, window, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])))
            return 0;
        std::fprintf(stderr, "the game did not draw its pointer at (%s, %s) within %s s\n", argv[3], argv[4], argv[5]);
        return 1;
    }
    if (std::strcmp(argv[1], "pointer-at") == 0 && argc == 5) {
        WindowShot shot = takeShot(display, window);
        bool seen = pointerDrawnAt(shot, std::atoi(argv[3]), std::atoi(argv[4]));
        freeShot(shot);
        return seen ? 0 : 1;
    }
    if (std::strcmp(argv[1], "close") == 0 && argc == 3) {
        sendCloseRequest(display, window);
        return 0;
    }
    return usage(argv[0]);
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage(argv[0]);
    Display* display = openDisplayOrExit();
    int status = probe(display, argc, argv);
    XCloseDisplay(display);
    return status;
}
