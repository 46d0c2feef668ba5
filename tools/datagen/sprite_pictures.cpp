// The small sprites: the car, the pointer arrow, the destination ring, the
// "cannot play" mark and a puff of smoke. Each is drawn with alpha blending,
// so transparent pixels give its shape.
#include "canvas.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace {

void darkOutline(cairo_t* cr, double width)
{
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 1);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void carBodyPath(cairo_t* cr)
{
    // a closed-wheel racer seen from above, nose at the top
    cairo_move_to(cr, 32, 3);
    cairo_curve_to(cr, 42, 3, 46, 8, 46, 16);
    cairo_line_to(cr, 47, 30);
    cairo_curve_to(cr, 48, 40, 48, 50, 47, 56);
    cairo_curve_to(cr, 46, 60, 40, 61, 32, 61);
    cairo_curve_to(cr, 24, 61, 18, 60, 17, 56);
    cairo_curve_to(cr, 16, 50, 16, 40, 17, 30);
    cairo_line_to(cr, 18, 16);
    cairo_curve_to(cr, 18, 8, 22, 3, 32, 3);
    cairo_close_path(cr);
}

}  // namespace

void paintCar(cairo_t* cr)
{
    // wheels, dark so that they stay dark whatever the tint
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    for (double y : { 12.0, 42.0 }) {
        roundedRectPath(cr, 13, y, 6, 12, 2);
        roundedRectPath(cr, 45, y, 6, 12, 2);
    }
    cairo_fill(cr);
    // the body: white and light grey, shaded from the middle out
    carBodyPath(cr);
    cairo_pattern_t* body = cairo_pattern_create_linear(16, 0, 48, 0);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.72, 0.72, 0.74);
    cairo_pattern_add_color_stop_rgb(body, 0.4, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(body, 0.6, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.72, 0.72, 0.74);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    darkOutline(cr, 2.2);
    // racing stripes along the middle, light grey so the tint shows them
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.82);
    cairo_rectangle(cr, 27, 4, 3, 56);
    cairo_rectangle(cr, 34, 4, 3, 56);
    cairo_fill(cr);
    // windscreen and rear window
    cairo_set_source_rgb(cr, 0.16, 0.18, 0.24);
    cairo_move_to(cr, 21, 24);
    cairo_curve_to(cr, 26, 20, 38, 20, 43, 24);
    cairo_line_to(cr, 41, 31);
    cairo_curve_to(cr, 36, 29, 28, 29, 23, 31);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 23, 46);
    cairo_curve_to(cr, 28, 48, 36, 48, 41, 46);
    cairo_line_to(cr, 42, 51);
    cairo_curve_to(cr, 36, 53, 28, 53, 22, 51);
    cairo_close_path(cr);
    cairo_fill(cr);
    // roof highlight
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    roundedRectPath(cr, 24, 32, 16, 13, 3);
    cairo_fill(cr);
    // headlights
    cairo_set_source_rgb(cr, 1, 0.95, 0.6);
    cairo_arc(cr, 23, 9, 2.2, 0, 2 * M_PI);
    cairo_arc(cr, 41, 9, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
}

bool drawCarPicture(const std::string& dir)
{
    Canvas c = makeCanvas(64, 64, 64);
    paintCar(c.cr);
    bool ok = savePng(c, dir + "/car.png");
    freeCanvas(c);
    return ok;
}

bool drawArrowPicture(const std::string& dir)
{
    // Pointing up, its tip at the top centre: drawn turned by 45 degrees as
    // the pointer, the tip then lands on the pointer position.
    Canvas c = makeCanvas(128, 128, 128);
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 64, 7);
    cairo_line_to(cr, 104, 58);
    cairo_line_to(cr, 78, 58);
    cairo_line_to(cr, 78, 122);
    cairo_line_to(cr, 50, 122);
    cairo_line_to(cr, 50, 58);
    cairo_line_to(cr, 24, 58);
    cairo_close_path(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 7, 0, 122);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1, 0.96, 0.55);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, 1, 0.78, 0.2);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.95, 0.45, 0.1);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, 4);
    darkOutline(cr, 6);
    // a highlight down the left of the head and the shaft
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_move_to(cr, 62, 16);
    cairo_line_to(cr, 34, 52);
    cairo_line_to(cr, 40, 52);
    cairo_line_to(cr, 62, 24);
    cairo_close_path(cr);
    cairo_rectangle(cr, 55, 62, 4, 56);
    cairo_fill(cr);
    bool ok = savePng(c, dir + "/arrow.png");
    freeCanvas(c);
    return ok;
}

bool drawCirclePicture(const std::string& dir)
{
    // A golden ring, dark-edged so that it shows on grass, road and cards,
    // wide enough to go round a car on a node and the value of a card.
    Canvas c = makeCanvas(128, 128, 128);
    cairo_t* cr = c.cr;
    const double radius = 54;
    cairo_set_line_width(cr, 17);
    cairo_arc(cr, 64, 64, radius, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.02, 0.85);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 12);
    cairo_arc(cr, 64, 64, radius, 0, 2 * M_PI);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 4, 0, 124);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1, 0.95, 0.55);
    cairo_pattern_add_color_stop_rgb(gold, 1, 1, 0.7, 0.1);
    cairo_set_source(cr, gold);
    cairo_stroke(cr);
    cairo_pattern_destroy(gold);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, 64, 64, radius + 2, M_PI * 1.1, M_PI * 1.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_stroke(cr);
    bool ok = savePng(c, dir + "/circle.png");
    freeCanvas(c);
    return ok;
}

bool drawNoValidPicture(const std::string& dir)
{
    // A red "no entry" disc with a slash over a dimmed card.
    Canvas c = makeCanvas(128, 128, 128);
    cairo_t* cr = c.cr;
    cairo_arc(cr, 64, 64, 50, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 64, 64);
    cairo_rotate(cr, M_PI / 4);
    cairo_rectangle(cr, -50, -8, 100, 16);
    cairo_restore(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 64, 64, 58, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 64, 64, 44, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgb(cr, 0.86, 0.1, 0.08);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    bool ok = savePng(c, dir + "/novalid.png");
    freeCanvas(c);
    return ok;
}

bool drawSmokePicture(const std::string& dir)
{
    // One soft grey puff whose alpha falls to nothing before the edge.
    Canvas c = makeCanvas(64, 64, 64);
    cairo_surface_flush(c.surface);
    unsigned char* data = cairo_image_surface_get_data(c.surface);
    int stride = cairo_image_surface_get_stride(c.surface);
    for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < 64; ++x) {
            double dx = (x + 0.5 - 32) / 30, dy = (y + 0.5 - 32) / 30;
            double d = std::sqrt(dx * dx + dy * dy);
            double lumps = 0.8 + 0.4 * fractalNoise(x / 9.0, y / 9.0, 61, 3);
            double a = std::max(0.0, 1 - d) * lumps;
            a = std::min(1.0, a * a * (3 - 2 * a) * 1.1);
            if (d >= 1)
                a = 0;
            double grey = 0.78 + 0.2 * (1 - d);
            auto alpha = static_cast<std::uint32_t>(a * 255 + 0.5);
            auto v = static_cast<std::uint32_t>(grey * alpha + 0.5);  // premultiplied
            row[x] = alpha << 24 | v << 16 | v << 8 | v;
        }
    }
    cairo_surface_mark_dirty(c.surface);
    bool ok = savePng(c, dir + "/smoke.png");
    freeCanvas(c);
    return ok;
}
