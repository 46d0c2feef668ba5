#pragma once

// What the game asks of the platform it runs on, the desktop or a web
// page: the few things it does differently in a page. The build picks
// platform_desktop.cpp or platform_web.cpp (VANTREL_PLATFORM); nothing
// else in the game asks which one it got. The renderer, the screens and
// the app call these, and these call nothing of the game back: they sit
// below the renderer. The seam's other half, main_loop.h, sits above the
// app and runs the game.

// The short waits of the frame functions: 10 ms before every buffer swap,
// 1 ms on a match pass with no animation step due. In a page the browser
// calls the loop once per display refresh and a wait would only freeze
// the tab, so there it waits nothing.
void pauseFrame(int milliseconds);

// Ends the game: the Quit button, Escape on the menu, the close request and
// a window system that cannot start. On a desktop the process exits with
// status 0; in a page the loop stops and the page shows that the game is
// closed (a page has nowhere to exit to).
[[noreturn]] void quitGame();

// The texture wrap mode for pictures drawn whole, never tiled: GL_CLAMP in
// OpenGL 1.1, GL_CLAMP_TO_EDGE in WebGL, which has no GL_CLAMP.
int clampedWrapMode();

// A line of text asked of a person in the platform's own field, where it
// has one: in a page a text field over the canvas, which brings up a
// phone's keyboard and takes a pasted link whole. The field never waits:
//   openTextField   shows it with `question`; 1 when the platform has one,
//                   0 on a desktop, where the game's own field takes the keys
//   takeTextField   once a frame while it is open: 0 while the person is
//                   still typing; 1 when they gave the text (in `out`, cut
//                   to `size` - 1 bytes); -1 when they cancelled it, or
//                   nothing is open; the field is closed after 1 or -1
//   closeTextField  takes it away unanswered (the screen was left)
int openTextField(const char* question);
int takeTextField(char* out, int size);
void closeTextField();

// Where a frame's drawing begins (1) and ends (0), so that the game's own
// work in a pass of its loop can be told from the drawing's. In a page it
// tells the page's Module.vantrelDrawing(drawing), when the page has one
// (the frame measures of bench/web-strong-frames.sh set it); on a desktop
// it does nothing.
void markFrameDrawing(int drawing);
