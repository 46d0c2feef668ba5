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

// The ClientMessage WM_PROTOCOLS / WM_DELETE_WINDOW.
void sendCloseRequest(Display* display, Window window);

// True when every channel of a lies within tolerance of b.
bool near(Rgb a, Rgb b, int tolerance);

// Runs xdotool with these arguments; true when it succeeded.
bool xdotool(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Milliseconds of a steady clock, and a sleep.
long long steadyMilliseconds();
void sleepMilliseconds(int ms);
