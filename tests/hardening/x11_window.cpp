/*
 * Helpers for tests that drive a game window under X. They open the display, copy a window's
 * pixels into an XImage, read a pixel as 8-bit red, green and blue, and look for the game's drawn
 * pointer. They also move the pointer through the xdotool program and send a close request.
 * takeShot returns a WindowShot that the caller releases with freeShot, and pixelAt and
 * pointerDrawnAt only read from such a shot. pointAndWait ties these together: each poll takes a
 * shot, tests it, frees it and sleeps 20 ms until its deadline.
 */
#include "x11_window.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

Display* openDisplayOrExit()
{
    // A null name makes Xlib use the DISPLAY environment variable; on failure the process exits
    // with status 2, so no caller ever gets a null display.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        std::exit(2);
    }
    return display;
}

// A window that goes away while we look yields no picture rather than
// ending the test program with Xlib's default error handler.
static int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

WindowShot takeShot(Display* display, Window window)
{
    // The handler is process-wide and set again on every call, so it also silences every later X
    // error, not only the ones raised here.
    XSetErrorHandler(ignoreXError);
    WindowShot shot = {nullptr, 0, 0};
    XWindowAttributes attributes;
    // On failure the shot is returned with a null image and zero size.
    if (!XGetWindowAttributes(display, window, &attributes))
        return shot;
    shot.image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // Width and height stay 0 when XGetImage fails, so pixelAt's bounds check rejects every point
    // of such a shot.
    if (shot.image != nullptr) {
        shot.width = attributes.width;
        shot.height = attributes.height;
    }
    return shot;
}

void freeShot(WindowShot& shot)
{
    if (shot.image != nullptr)
        XDestroyImage(shot.image);
    // Nulling the pointer makes a second freeShot on the same shot harmless.
    shot.image = nullptr;
}

// Scales one masked field of a pixel to 0..255: it shifts down to the mask's lowest set bit, then
// divides by the field's largest value. For mask 0xF800 the shift is 11 and top is 31, so a field
// of 16 gives 16*255/31 = 131.
static int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    // This ends because the mask is nonzero, so some bit is set.
    while (((mask >> shift) & 1) == 0)
        ++shift;
    unsigned long value = (pixel & mask) >> shift;
    unsigned long top = mask >> shift;
    return static_cast<int>(value * 255 / top);
}

Rgb pixelAt(const WindowShot& shot, int x, int y)
{
    if (shot.image == nullptr || x < 0 || y < 0 || x >= shot.width || y >= shot.height)
        return Rgb{0, 0, 0};
    unsigned long p = XGetPixel(shot.image, x, y);
    return Rgb{channel(p, shot.image->red_mask), channel(p, shot.image->green_mask),
               channel(p, shot.image->blue_mask)};
}

bool pointerDrawnAt(const WindowShot& shot, int x, int y)
{
    // These are three points on the diagonal down and to the left of the tip, 24, 36 and 48 pixels
    // along each axis. Every one must read orange: red at least 200, green at least 90 and blue at
    // most 140.
    const int shaft[3][2] = {{-24, 24}, {-36, 36}, {-48, 48}};
    for (const auto& o : shaft) {
        Rgb p = pixelAt(shot, x + o[0], y + o[1]);
        // A point outside the shot reads black and so fails this test.
        if (p.r < 200 || p.g < 90 || p.b > 140)
            return false;
    }
    return true;
}

bool pointAndWait(Display* display, Window window, int x, int y, int seconds)
{
    xdotool("mousemove --window %lu %d %d", window, x, y);
    long long deadline = steadyMilliseconds() + 1000LL * seconds;
    while (steadyMilliseconds() < deadline) {
        WindowShot shot = takeShot(display, window);
        // A vanished window ends the wait at once instead of running out the deadline.
        if (shot.image == nullptr)
            return false;
        bool seen = pointerDrawnAt(shot, x, y);
        freeShot(shot);
        if (seen)
            return true;
        sleepMilliseconds(20);
    }
    return false;
}

void sendCloseRequest(Display* display, Window window)
{
    // The event is zero-initialised, so every field that is not set below goes out as zero.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With propagate False and NoEventMask, the X server delivers the event to the client that
    // created the window, which here is the game.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

bool near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool xdotool(const char* format, ...)
{
    // vsnprintf truncates arguments longer than 4095 characters.
    char arguments[4096];
    va_list list;
    va_start(list, format);
    std::vsnprintf(arguments, sizeof arguments, format, list);
    va_end(list);
    // A window that has gone away is the caller's to notice; xdotool's
    // complaint about it would only bury the game's own report.
    std::string command = std::string("xdotool ") + arguments + " 2>/dev/null";
    // The result is true only when the shell reports exit status 0.
    return std::system(command.c_str()) == 0;
}

long long steadyMilliseconds()
{
    // The steady clock's epoch is unspecified, so only differences between two readings mean
    // anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepMilliseconds(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
