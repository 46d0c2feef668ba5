#pragma once
#include "util/argb_color.h"

class BitmapFont;

// Immediate-mode buttons: a button is a call made every frame, which draws
// it and returns 1 in the frame it is activated. Only these ids survive
// from frame to frame. A frame calls uiBegin(), doButton() for each button
// in the same order every frame, then uiEnd().
//
// Frame by frame (A and B are buttons, "held"/"up" the left mouse button
// as the frame sees it after the event pump):
//
//   pointer over A, held, nothing active   A becomes active
//   pointer over A, up, A active           A returns 1 and takes the focus;
//                                          uiEnd clears active: one click,
//                                          one activation
//   held over no button, nothing active    uiEnd makes active -1: nothing can
//                                          become active until the release,
//                                          so a drag onto A does nothing
//   A active, pointer moved onto B         B is hot (highlighted), A stays
//                                          active; released there: neither
//   A active, pointer back onto A, up      A returns 1
//   press and release in one drain         the frame never sees it held:
//                                          nothing
//   focus 0                                the next button drawn takes it
//   Tab on the focused A                   focus 0, the next button takes it
//                                          in the same frame; after the last
//                                          one nobody does, uiEnd leaves it 0
//                                          and the first button takes it
//                                          next frame (wraps)
//   Shift+Tab on the focused A             focus to the button drawn before
//                                          A (last frame's last one for the
//                                          first button: wraps)
//   Enter on the focused A                 A returns 1 (key repeat repeats)
//   focus names a button no longer drawn   no focus shown, Enter does
//                                          nothing, until a Tab
struct UiContext {
    int hotId;     // under the pointer this frame; 0 = none
    int activeId;  // pressed on while the button is held; -1: pressed on none
    int focusId;   // keyboard focus; 0 = the next button takes it
    int lastId;    // the button processed last
};

extern UiContext ui;

enum ButtonLook { ButtonPlain, ButtonHighlighted, ButtonPressed };

// How button `id` is drawn with the ids as they stand.
ButtonLook buttonLook(int id);

// 1 when the pointer (virtual units) lies on the rectangle, whose values
// are floored first: the right edge is floor(x) + floor(w).
int buttonHit(float x, float y, float w, float h, int mouseX, int mouseY);

void uiBegin();
int doButton(int id, BitmapFont& font, const char* label, float x, float y, float w, float h,
             ArgbColor borderColor, ArgbColor faceColor, ArgbColor hotFaceColor, ArgbColor textColor);
void uiEnd();
