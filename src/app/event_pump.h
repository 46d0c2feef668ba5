#pragma once

union SDL_Event;

struct PointerPosition {
    int x, y;
};

// A pixel of the window in virtual units. The whole window maps onto the
// 640 x 512 virtual screen, bars included, so the drawn pointer, the hit
// tests and the clicks agree wherever the physical pointer is.
PointerPosition mapPointer(int pixelX, int pixelY, int width, int height);

// Drains the event queue into `input`, once at the start of every pass of
// the main loop:
//   key press           M (once per press) turns the sound on or off;
//                       keyEntered, keyMod (the menu buttons read them);
//                       in a match the number keys, Tab, the arrows and
//                       Enter play (handleBoardKey), once per press: the
//                       key repeat's presses of a held key do not
//   key release         handleKey
//   pointer motion      mouseX, mouseY in virtual units
//   left press          the pointer to the press's own position,
//                       mouseDown = 1, what is under the pointer brought up
//                       to date, then handleBoardClick
//   left release        mouseDown = 0
//   close request       quit
//   resize notice       resizeVideoMode
// and then the fingers a web page has queued (touch_input.h).
void pumpEvents();
void handleEvent(const SDL_Event& event);

// Forgets what the input knew: the input state, the keys held down and the
// fingers (a new window, a test). A key held across a reset counts as
// pressed anew.
void resetInput();

// A released key. Only Escape does anything: it quits from the menu,
// leaves a match for the results (somebody finished) or the menu, and
// leaves the results for the menu when nobody finished.
void handleKey(int key);
