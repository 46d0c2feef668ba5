// The desktop icon: the orange car crossing the chequered line on a tile of
// asphalt, tinted the way the game tints it (the picture times the colour).
// Drawn in 64 units across at any size in pixels, so that every size of the
// icon theme gets a sharp picture of its own rather than a scaled one.
#include "canvas.h"
#include "pictures.h"

bool drawIconPicture(const std::string& path, int size)
{
    Canvas c = makeCanvas(size, size, 64);
    cairo_t* cr = c.cr;

    roundedRectPath(cr, 2, 2, 60, 60, 12);
    cairo_set_source_rgb(cr, 0.2, 0.21, 0.23);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    for (int column = 0; column < 15; column++)
        for (int row = 0; row < 2; row++) {
            bool white = (column + row) % 2 == 0;
            cairo_set_source_rgb(cr, white ? 0.95 : 0.08, white ? 0.95 : 0.08, white ? 0.95 : 0.08);
            cairo_rectangle(cr, column * 4.5, 36 + row * 4.5, 4.5, 4.5);
            cairo_fill(cr);
        }
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    roundedRectPath(cr, 2, 2, 60, 60, 12);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);

    Canvas car = makeCanvas(size, size, 64);
    paintCar(car.cr);
    cairo_surface_flush(car.surface);
    // The tint is laid pixel for pixel over the car's own surface.
    cairo_identity_matrix(car.cr);
    cairo_set_operator(car.cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(car.cr, 1.0, 0.5, 0.25);
    cairo_mask_surface(car.cr, car.surface, 0, 0);
    cairo_surface_flush(car.surface);

    cairo_save(cr);
    cairo_translate(cr, 32, 32);
    cairo_scale(cr, 0.85, 0.85);
    cairo_translate(cr, -32, -32);
    cairo_scale(cr, 64.0 / size, 64.0 / size); // the car's pixels back into units
    cairo_set_source_surface(cr, car.surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);

    bool ok = savePng(c, path);
    freeCanvas(car);
    freeCanvas(c);
    return ok;
}
