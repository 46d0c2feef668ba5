#pragma once
#include "x11_window.h"

// Where the menu's buttons lie in the 960 x 768 window (1.5 pixels a
// virtual unit): six buttons 384 x 60 pixels at the left edge x 288, the
// three that start a match, "Play online" at y 450, "Computer: ..." at
// y 525 and the "Quit" button (and "Return to menu" on the results screen)
// at y 600.
enum {
    BUTTON_LEFT = 288,
    BUTTON_WIDTH = 384,
    BUTTON_HEIGHT = 60,
    QUIT_TOP = 600,
};
// Row y of the pixels probed on each of the menu's buttons, top to bottom.
enum { MENU_BUTTONS = 6, ONLINE_BUTTON_INDEX = 3, COMPUTER_BUTTON_INDEX = 4, QUIT_BUTTON_INDEX = 5 };
const int buttonProbeRows[MENU_BUTTONS] = {255, 330, 405, 480, 555, 630};
// x of a pixel on a button's left border band, and one inside its face
// (left of any label).
const int borderProbeX = 289;
const int faceProbeX = 294;

// A button's face lit (focused, or under the pointer) against the same face
// plain: 0x9F9FFF instead of 0x7F7F9F, half covering what lies behind.
inline bool faceLit(Rgb lit, Rgb plain)
{
    return lit.b - plain.b >= 24 && lit.r - plain.r >= 8 && lit.g - plain.g >= 8;
}

inline bool insideQuitButton(int x, int y)
{
    return x >= BUTTON_LEFT && x < BUTTON_LEFT + BUTTON_WIDTH && y >= QUIT_TOP && y < QUIT_TOP + BUTTON_HEIGHT;
}

// "Play online" opens the online screens, which the monkey leaves alone.
inline bool insideOnlineButton(int x, int y)
{
    const int top = buttonProbeRows[ONLINE_BUTTON_INDEX] - BUTTON_HEIGHT / 2;
    return x >= BUTTON_LEFT && x < BUTTON_LEFT + BUTTON_WIDTH && y >= top && y < top + BUTTON_HEIGHT;
}
