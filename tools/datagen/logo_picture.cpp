// The title banner at the top of the menu: "Vantrel" in bold slanted
// letters on a chequered ribbon. Drawn 512 x 128 on screen.
#include "canvas.h"
#include "pictures.h"

#include <cmath>

bool drawLogoPicture(const std::string& dir)
{
    cairo_font_face_t* face = loadFontFace(VERA_DIR "VeraBI.ttf");
    if (!face)
        return false;
    // 1024 × 256 pixels for 512 units across: two pixels per unit and a 512 × 128 unit drawing.
    Canvas c = makeCanvas(1024, 256, 512);
    cairo_t* cr = c.cr;

    // the ribbon: a slanted band with chequered edges
    auto ribbon = [&](double grow) {
        // A parallelogram whose lower edge sits 30 units left of its upper edge; grow would push
        // each side outward by that many units, and every call here passes 0.
        cairo_move_to(cr, 40 - grow, 104 + grow);
        cairo_line_to(cr, 70 - grow, 30 - grow);
        cairo_line_to(cr, 472 + grow, 30 - grow);
        cairo_line_to(cr, 442 + grow, 104 + grow);
        cairo_close_path(cr);
    };
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    // The translation applies only while the path is built; after restore the path stays offset by
    // 5, so the fill paints a shadow below and to the right of the band.
    cairo_save(cr);
    cairo_translate(cr, 5, 5);
    ribbon(0);
    cairo_restore(cr);
    cairo_fill(cr);
    ribbon(0);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 30, 0, 104);
    cairo_pattern_add_color_stop_rgb(band, 0, 0.2, 0.22, 0.32);
    cairo_pattern_add_color_stop_rgb(band, 1, 0.07, 0.08, 0.14);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    cairo_save(cr);
    ribbon(0);
    cairo_clip(cr);
    const double square = 6;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 90; ++column) {
            bool dark = (row + column) & 1;
            cairo_set_source_rgb(cr, dark ? 0.08 : 0.96, dark ? 0.08 : 0.96, dark ? 0.08 : 0.96);
            // Each row of squares moves 2.4 units left to follow the slant, and the lower edge's
            // squares move a further 24; the clip trims whatever falls outside the band.
            double shift = row * square * 0.4;
            cairo_rectangle(cr, 20 + column * square - shift, 30 + row * square, square, square);
            cairo_rectangle(cr, 20 + column * square - shift - 24, 92 + row * square, square, square);
            cairo_fill(cr);
        }
    cairo_restore(cr);
    ribbon(0);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.08);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);

    // speed streaks behind the title
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        double y = 54 + i * 9;
        // Lower streaks are more opaque and start 4 units further left, along the ribbon's slant.
        cairo_set_source_rgba(cr, 1, 0.7, 0.2, 0.35 + 0.1 * i);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, 62 - i * 4, y);
        cairo_line_to(cr, 112 - i * 4, y);
        cairo_stroke(cr);
    }

    // the title: outline, then a hot gradient, then a shine on its top half
    centredTextPath(cr, face, 74, "Vantrel", 262, 93);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0.05, 0.04, 0.04);
    cairo_set_line_width(cr, 9);
    // The fill goes over the stroke, so only the outer half of the 9-unit outline stays visible.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* hot = cairo_pattern_create_linear(0, 40, 0, 94);
    cairo_pattern_add_color_stop_rgb(hot, 0, 1, 0.97, 0.6);
    cairo_pattern_add_color_stop_rgb(hot, 0.45, 1, 0.78, 0.15);
    cairo_pattern_add_color_stop_rgb(hot, 1, 0.9, 0.25, 0.08);
    cairo_set_source(cr, hot);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(hot);
    // The clip takes the letters' shape, so the translucent white rectangle over y 0 to 64
    // brightens only the upper part of the glyphs.
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_rectangle(cr, 0, 0, 512, 64);
    cairo_fill(cr);
    cairo_reset_clip(cr);

    bool ok = savePng(c, dir + "/logo.png");
    freeCanvas(c);
    return ok;
}
