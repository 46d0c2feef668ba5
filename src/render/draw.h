#pragma once
#include "util/argb_color.h"

// Immediate-mode quads in the 640 x 512 virtual screen, y downward.
// Textured calls switch texturing off again and leave blending on.
void drawRect(float x, float y, float w, float h, ArgbColor argb);
void drawSprite(unsigned texture, float cx, float cy, float w, float h, ArgbColor argb);
void drawRotatedSprite(unsigned texture, float cx, float cy, float w, float h, ArgbColor argb, int degrees);

// An 80 x 80 card centred on (x, y) with its mirror image below it.
// cardIndex 0 is the card back, 1..6 the faces.
void drawCard(float x, float y, int cardIndex);

// A colour as glColor4f takes it: each byte of 0xAARRGGBB times 1/256,
// so 0xFF gives 0.99609375 and a full colour is never quite 1.
struct GlColor {
    float r, g, b, a;
};
GlColor glColorFromArgb(ArgbColor argb);

// glColor4f with glColorFromArgb(argb).
void setGlColor(ArgbColor argb);
