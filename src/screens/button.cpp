/*
 * Keeps the state shared by every immediate-mode button in the one global ui: uiBegin clears the
 * hot id, each doButton hit-tests, claims focus, draws, then reads Tab, Enter and the release, and
 * uiEnd settles the active id and consumes the frame's key.
 */
#include "screens/button.h"

#include "audio/sound.h"
#include "game/input_state.h"
#include "render/bitmap_font.h"
#include "render/draw.h"

#include <SDL.h>

#include <cmath>

UiContext ui;

ButtonLook buttonLook(int id)
{
    // Focus and hover light a button alike; it looks pressed only while it is also the held one,
    // so a held button dragged off looks plain.
    bool lit = ui.focusId == id || ui.hotId == id;
    if (lit && ui.activeId == id)
        return ButtonPressed;
    return lit ? ButtonHighlighted : ButtonPlain;
}

int buttonHit(float x, float y, float w, float h, int mouseX, int mouseY)
{
    // Flooring each value before adding keeps the edges whole: x 10.7 and w 20.9 cover columns 10
    // to 29.
    int fx = static_cast<int>(std::floor(x));
    int fy = static_cast<int>(std::floor(y));
    int fw = static_cast<int>(std::floor(w));
    int fh = static_cast<int>(std::floor(h));
    return mouseX >= fx && mouseY >= fy && mouseX < fx + fw && mouseY < fy + fh;
}

void uiBegin()
{
    ui.hotId = 0;
}

int doButton(int id, BitmapFont& font, const char* label, float x, float y, float w, float h,
             ArgbColor borderColor, ArgbColor faceColor, ArgbColor hotFaceColor, ArgbColor textColor)
{
    float textWidth, textHeight, lastLineWidth;
    font.measureText(label, textWidth, textHeight, lastLineWidth, 0);

    if (buttonHit(x, y, w, h, input.mouseX, input.mouseY)) {
        ui.hotId = id;
        // Only a press that begins over a button activates it; the -1 that uiEnd leaves blocks a
        // drag onto one.
        if (ui.activeId == 0 && input.mouseDown)
            ui.activeId = id;
    }
    if (ui.focusId == 0)
        ui.focusId = id;

    // A 2-unit border all round; pressed, the face and label sink by one.
    float labelX = x + (w - textWidth) * 0.5f;
    float labelY = y + (h - textHeight) * 0.5f;
    drawRect(x, y, w, h, borderColor);
    switch (buttonLook(id)) {
    case ButtonPressed:
        // The face shifts one unit right and down, leaving a 3-unit border top-left and 1 unit
        // bottom-right.
        drawRect(x + 3, y + 3, w - 4, h - 4, hotFaceColor);
        labelX += 1;
        labelY += 1;
        break;
    case ButtonHighlighted:
        drawRect(x + 2, y + 2, w - 4, h - 4, hotFaceColor);
        break;
    case ButtonPlain:
        drawRect(x + 2, y + 2, w - 4, h - 4, faceColor);
        break;
    }
    font.drawText(label, labelX, labelY, textColor, 0);

    if (ui.focusId == id) {
        if (input.keyEntered == SDLK_TAB) {
            ui.focusId = 0;
            // lastId still names the previous button here, because this one records itself only
            // after the key handling.
            if (input.keyMod & (KMOD_LSHIFT | KMOD_RSHIFT))
                ui.focusId = ui.lastId;
            input.keyEntered = 0;
        } else if (input.keyEntered == SDLK_RETURN) {
            playSound(SoundButton);
            return 1; // uiEnd clears the key
        }
    }
    ui.lastId = id;

    if (!input.mouseDown && ui.hotId == id && ui.activeId == id) {
        ui.focusId = id;
        playSound(SoundButton);
        return 1;
    }
    return 0;
}

void uiEnd()
{
    if (!input.mouseDown)
        ui.activeId = 0;
    else if (ui.activeId == 0)
        ui.activeId = -1;
    if (input.keyEntered == SDLK_TAB)
        ui.focusId = 0;
    input.keyEntered = 0;
}
