#pragma once

// The window (or full screen) with its OpenGL context, and the fixed
// 640 x 512 virtual screen fitted into it with bars on two sides.

struct Viewport {
    int x, y, width, height;
};

// Size in pixels of the mode last opened; the event pump scales the
// pointer by it.
extern int screenWidth;
extern int screenHeight;

// The largest 5:4 viewport centred in a width x height screen. Wider
// screens get bars left and right, narrower ones above and below. A
// screen without area gets an empty viewport.
Viewport letterboxViewport(int width, int height);

// The size of the window opened by more than one argument: 960 x 768
// unless set before the mode is opened. A web page sets it to the drawing
// buffer of its canvas as shown, so that the game opens at the size it is
// drawn at and loads its pictures once. A size without area is ignored.
void setWindowSize(int width, int height);

// The mode to open: with more than one argument the window, otherwise the
// full screen at the desktop's size. A desktop that reports no size (some
// virtual displays and remote sessions say 0 x 0) gets the window instead,
// with desktopUnknown set.
struct VideoModeChoice {
    int width, height;
    int fullScreen;
    int desktopUnknown;
};
VideoModeChoice chooseVideoMode(int argumentCount, int desktopWidth, int desktopHeight);

// More than one argument (the program name and at least one more) opens
// the window, anything else the full screen at the desktop's
// size. Ends the program when the window system refuses.
void setVideoMode(int argumentCount);

// The window system's resize notice: a window is opened again at the new
// size with the same flags; the full screen stays at the desktop's size.
// Textures survive both.
void resizeVideoMode(int width, int height);

// 1 while the full screen is in use, 0 in a window.
int isFullScreen();
