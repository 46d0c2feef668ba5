#include "render/bitmap_font.h"

#include "render/draw.h"

#include <GL/gl.h>

// Text is a NUL-terminated run of 8-bit characters, each taken as a signed
// byte: 0x80..0xFF are -128..-1 and never match a glyph id of 128..255.
//
// Per character c, after the previous one prev (0 before the first, and
// the newline counts as a character):
//   pen x += kerning(prev, c) * scale
//   newline: pen x back to the line start, pen y down one line height
//   other:   draw glyph(c) at the pen, pen x += its xadvance * scale
// glyph(c) is the first glyph with id c, else the first glyph of the
// table; a font with pages but no glyphs draws nothing and measures 0.
// scale is 1 for size 0, else size / lineHeight.

static float textScale(const BitmapFont& font, float size)
{
    if (size == 0 || font.common.lineHeight == 0)
        return 1;
    return size / static_cast<float>(font.common.lineHeight);
}

static const Glyph* findGlyph(const BitmapFont& font, int c)
{
    const GlyphTable& table = font.glyphTable;
    for (int i = 0; i < table.glyphCount; ++i)
        if (table.glyphs[i].id == c)
            return &table.glyphs[i];
    return table.glyphCount > 0 ? &table.glyphs[0] : nullptr;
}

static int findKerning(const BitmapFont& font, int prev, int c)
{
    const KerningTable& table = font.kerningTable;
    for (int i = 0; i < table.kerningCount; ++i)
        if (table.kerningPairs[i].first == prev && table.kerningPairs[i].second == c)
            return table.kerningPairs[i].amount;
    return 0;
}

// A texel position on the page as a texture coordinate.
static float pageCoordinate(int texels, int pageSize)
{
    return pageSize != 0 ? static_cast<float>(texels) / static_cast<float>(pageSize) : 0.0f;
}

static void drawGlyph(const BitmapFont& font, const Glyph& g, float penX, float penY, float scale)
{
    int w = font.common.scaleW, h = font.common.scaleH;
    float u0 = pageCoordinate(g.x, w), u1 = pageCoordinate(g.x + g.width, w);
    float v0 = pageCoordinate(g.y, h), v1 = pageCoordinate(g.y + g.height, h);
    float left = penX + static_cast<float>(g.xoffset) * scale;
    float right = penX + static_cast<float>(g.xoffset + g.width) * scale;
    float top = penY + static_cast<float>(g.yoffset) * scale;
    float bottom = penY + static_cast<float>(g.yoffset + g.height) * scale;
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(u0, v0);
    glVertex2f(left, top);
    glTexCoord2f(u0, v1);
    glVertex2f(left, bottom);
    glTexCoord2f(u1, v0);
    glVertex2f(right, top);
    glTexCoord2f(u1, v1);
    glVertex2f(right, bottom);
    glEnd();
}

// Blending is whatever the drawing calls left (on, source alpha); the
// texels are multiplied by the colour.
void BitmapFont::drawText(const char* text, float x, float y, ArgbColor argb, float size)
{
    float scale = textScale(*this, size);
    if (pageTable.pageCount == 0)
        return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, pageTable.pageTextures[0]);
    int currentPage = 0;
    setGlColor(argb);

    float penX = x, penY = y;
    int prev = 0;
    for (const char* p = text; *p != 0; ++p) {
        int c = static_cast<signed char>(*p);
        penX += static_cast<float>(findKerning(*this, prev, c)) * scale;
        prev = c;
        if (c == '\n') {
            penX = x;
            penY += static_cast<float>(common.lineHeight) * scale;
            continue;
        }
        const Glyph* g = findGlyph(*this, c);
        if (g == nullptr)
            continue;
        // A glyph on a page the font does not have, or whose picture could
        // not be named, is left out; the pen moves on all the same.
        bool drawable = g->page >= 0 && g->page < pageTable.pageCount && pageTable.pageTextures[g->page] != 0;
        if (drawable) {
            if (g->page != currentPage) {
                glBindTexture(GL_TEXTURE_2D, pageTable.pageTextures[g->page]);
                currentPage = g->page;
            }
            drawGlyph(*this, *g, penX, penY, scale);
        }
        penX += static_cast<float>(g->xadvance) * scale;
    }
    glDisable(GL_TEXTURE_2D);
}

// The width counts pen advances and kerning only, not the glyphs' offsets
// or rectangles. height is one line height per line, the last one included.
void BitmapFont::measureText(const char* text, float& width, float& height, float& lastLineWidth, float size)
{
    float scale = textScale(*this, size);
    if (pageTable.pageCount == 0) {
        width = 0;
        height = 0;
        lastLineWidth = 0;
        return;
    }
    float penX = 0, widest = 0, total = 0;
    int prev = 0;
    for (const char* p = text; *p != 0; ++p) {
        int c = static_cast<signed char>(*p);
        penX += static_cast<float>(findKerning(*this, prev, c)) * scale;
        prev = c;
        if (c == '\n') {
            penX = 0;
            total += static_cast<float>(common.lineHeight) * scale;
        } else if (const Glyph* g = findGlyph(*this, c)) {
            penX += static_cast<float>(g->xadvance) * scale;
        }
        if (penX > widest)
            widest = penX;
    }
    lastLineWidth = penX;
    width = widest;
    height = total + static_cast<float>(common.lineHeight) * scale;
}
