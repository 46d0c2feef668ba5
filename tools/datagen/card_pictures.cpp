// The card faces 1 to 6 and the card back. A card is drawn 80 x 80 with its
// mirror image below it; in the hand column the next card covers its
// bottom eighth, so the value and the pips stay above that.
#include "canvas.h"
#include "pictures.h"

#include <cmath>
#include <cstdio>

namespace {

const double kSize = 128;
const double kMargin = 3, kRadius = 14;

struct Colour {
    double r, g, b;
};

// One colour per value; the 6, which the leader may not play, is red.
const Colour kValueColours[7] = {
    { 0.1, 0.2, 0.45 },  // the back
    { 0.2, 0.5, 0.8 },  { 0.15, 0.6, 0.35 }, { 0.55, 0.35, 0.75 },
    { 0.9, 0.55, 0.1 }, { 0.15, 0.55, 0.6 }, { 0.82, 0.14, 0.12 },
};

void cardShape(cairo_t* cr)
{
    roundedRectPath(cr, kMargin, kMargin, kSize - 2 * kMargin, kSize - 2 * kMargin, kRadius);
}

void cardEdge(cairo_t* cr)
{
    cardShape(cr);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void drawFace(cairo_t* cr, int value, cairo_font_face_t* bold)
{
    const Colour& col = kValueColours[value];
    cardShape(cr);
    cairo_pattern_t* paper = cairo_pattern_create_linear(0, 0, 0, kSize);
    cairo_pattern_add_color_stop_rgb(paper, 0, 1, 1, 0.98);
    cairo_pattern_add_color_stop_rgb(paper, 1, 0.9, 0.89, 0.84);
    cairo_set_source(cr, paper);
    cairo_fill(cr);
    cairo_pattern_destroy(paper);
    // a coloured frame inside the edge
    roundedRectPath(cr, 10, 10, kSize - 20, kSize - 20, 9);
    cairo_set_source_rgb(cr, col.r, col.g, col.b);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);

    char text[2] = { static_cast<char>('0' + value), 0 };
    // the large value, with a dark outline
    centredTextPath(cr, bold, 80, text, 64, 82);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, col.r, col.g, col.b);
    cairo_fill(cr);
    // corner values
    centredTextPath(cr, bold, 20, text, 24, 32);
    centredTextPath(cr, bold, 20, text, 104, 32);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_fill(cr);
    // one pip per step, in a row under the value
    double spacing = 15, r = 5.2;
    double x0 = 64 - spacing * (value - 1) / 2;
    for (int i = 0; i < value; ++i) {
        cairo_arc(cr, x0 + i * spacing, 100, r, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, col.r, col.g, col.b);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    cardEdge(cr);
}

void drawBack(cairo_t* cr)
{
    const Colour& col = kValueColours[0];
    cardShape(cr);
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.94);
    cairo_fill(cr);
    // a chequered pattern of two blues inside a white border
    cairo_save(cr);
    roundedRectPath(cr, 10, 10, kSize - 20, kSize - 20, 8);
    cairo_clip(cr);
    const double square = 9;
    for (int row = 0; row < 14; ++row)
        for (int column = 0; column < 14; ++column) {
            bool light = (row + column) & 1;
            double k = light ? 1.5 : 1.0;
            cairo_set_source_rgb(cr, col.r * k, col.g * k, col.b * k);
            cairo_rectangle(cr, 10 + column * square, 10 + row * square, square, square);
            cairo_fill(cr);
        }
    // diagonal bands over the squares
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_set_line_width(cr, 6);
    for (double d = -128; d < 256; d += 18) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + 128, 128);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // a wheel emblem in the middle
    cairo_arc(cr, 64, 64, 22, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.94);
    cairo_fill(cr);
    cairo_arc(cr, 64, 64, 17, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_fill(cr);
    cairo_arc(cr, 64, 64, 8, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.85, 0.14, 0.12);
    cairo_fill(cr);
    roundedRectPath(cr, 10, 10, kSize - 20, kSize - 20, 8);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cardEdge(cr);
}

}  // namespace

bool drawCardPictures(const std::string& dir)
{
    cairo_font_face_t* bold = loadFontFace(VERA_DIR "VeraBd.ttf");
    if (!bold)
        return false;
    bool ok = true;
    for (int value = 0; value <= 6; ++value) {
        Canvas c = makeCanvas(128, 128, kSize);
        if (value == 0)
            drawBack(c.cr);
        else
            drawFace(c.cr, value, bold);
        char name[32];
        if (value == 0)
            std::snprintf(name, sizeof name, "/cardback.png");
        else
            std::snprintf(name, sizeof name, "/card%d.png", value);
        ok = savePng(c, dir + name) && ok;
        freeCanvas(c);
    }
    return ok;
}
