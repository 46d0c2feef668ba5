#pragma once
#include <X11/Xlib.h>

// What the hardening tests need from X: the colours of a window's pixels,
// and the close request a window manager sends when the user closes a
// window (there is no window manager under Xvfb, so we send it ourselves).

struct Rgb {
    int r, g, b;
};

// One picture of the window's contents; release it with freeShot.
struct WindowShot {
    XImage* image;
    int width, height;
};

Display* openDisplayOrExit();
WindowShot takeShot(Display* display, Window window);
void freeShot(WindowShot& shot);
// Black outside the picture or when there is none.
Rgb pixelAt(const WindowShot& shot, int x, int y);

// True when the shot shows the game's own drawn pointer with its tip at
// window pixel (x, y). The arrow's shaft runs down and left from the tip,
// orange on every screen; the game draws it in every menu frame and in a
// match frame while a person's seat is to play. Seeing it at a place the
// pointer was just moved to proves that a frame has handled the motion
// (and every event sent before it).
bool pointerDrawnAt(const WindowShot& shot, int x, int y);

// Moves the pointer to window pixel (x, y) and waits, up to `seconds`, for
// a frame that draws it there. False on timeout or when the window is gone.
bool pointAndWait(Display* display, Window window, int x, int y, int seconds);

// The ClientMessage WM_PROTOCOLS / WM_DELETE_WINDOW.
void sendCloseRequest(Display* display, Window window);

// True when every channel of a lies within tolerance of b.
bool near(Rgb a, Rgb b, int tolerance);

// Runs xdotool with these arguments; true when it succeeded.
bool xdotool(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Milliseconds of a steady clock, and a sleep.
long long steadyMilliseconds();
void sleepMilliseconds(int ms);
