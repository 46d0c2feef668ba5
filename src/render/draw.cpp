#include "render/draw.h"

#include "render/texture_handles.h"

#include <GL/gl.h>

GlColor glColorFromArgb(ArgbColor argb)
{
    const float perByte = 0.00390625f; // 1/256
    return GlColor{
        static_cast<float>((argb >> 16) & 0xFF) * perByte,
        static_cast<float>((argb >> 8) & 0xFF) * perByte,
        static_cast<float>(argb & 0xFF) * perByte,
        static_cast<float>((argb >> 24) & 0xFF) * perByte,
    };
}

void setGlColor(ArgbColor argb)
{
    GlColor c = glColorFromArgb(argb);
    glColor4f(c.r, c.g, c.b, c.a);
}

// Every textured call starts like this and ends with texturing disabled
// again. Blending stays on for good: drawRect relies on it for
// translucent rectangles.
static void beginTextured(unsigned texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void drawRect(float x, float y, float w, float h, ArgbColor argb)
{
    setGlColor(argb);
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2f(x, y);
    glVertex2f(x, y + h);
    glVertex2f(x + w, y);
    glVertex2f(x + w, y + h);
    glEnd();
}

void drawSprite(unsigned texture, float cx, float cy, float w, float h, ArgbColor argb)
{
    float hw = w * 0.5f, hh = h * 0.5f;
    beginTextured(texture);
    setGlColor(argb);
    // Texture row 0, the top of the picture, at the top of the quad.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex2f(cx - hw, cy - hh);
    glTexCoord2f(0, 1);
    glVertex2f(cx - hw, cy + hh);
    glTexCoord2f(1, 0);
    glVertex2f(cx + hw, cy - hh);
    glTexCoord2f(1, 1);
    glVertex2f(cx + hw, cy + hh);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void drawRotatedSprite(unsigned texture, float cx, float cy, float w, float h, ArgbColor argb, int degrees)
{
    // With y pointing down, positive degrees turn clockwise on screen.
    glPushMatrix();
    glTranslatef(cx, cy, 0);
    glRotatef(static_cast<float>(degrees), 0, 0, 1);
    glTranslatef(-cx, -cy, 0);
    drawSprite(texture, cx, cy, w, h, argb);
    glPopMatrix();
}

void drawCard(float x, float y, int cardIndex)
{
    if (cardIndex < 0 || cardIndex > 6)
        return;
    beginTextured(cardTextures[cardIndex]);
    glColor4f(1, 1, 1, 1);

    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex2f(x - 40, y - 40);
    glTexCoord2f(0, 1);
    glVertex2f(x - 40, y + 40);
    glTexCoord2f(1, 0);
    glVertex2f(x + 40, y - 40);
    glTexCoord2f(1, 1);
    glVertex2f(x + 40, y + 40);
    glEnd();

    // The reflection: the same picture upside down, hanging from the
    // card's bottom edge, unfaded.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 1);
    glVertex2f(x - 40, y + 40);
    glTexCoord2f(0, 0);
    glVertex2f(x - 40, y + 120);
    glTexCoord2f(1, 1);
    glVertex2f(x + 40, y + 40);
    glTexCoord2f(1, 0);
    glVertex2f(x + 40, y + 120);
    glEnd();

    glDisable(GL_TEXTURE_2D);
}
