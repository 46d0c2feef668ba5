/*
 * Shared drawing helpers for the picture generators. A Canvas pairs an ARGB32 cairo surface with a
 * context scaled so that callers draw in virtual units. Callers make a canvas, draw on it, call
 * savePng, then call freeCanvas. The hash, value noise and scatter functions are pure or seeded,
 * so the same seeds give the same pictures on every run.
 */
#include "canvas.h"

#include "smallest_png.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cmath>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H

// The scale comes from the width alone and applies to both axes, so a non-square canvas keeps its
// aspect ratio; 1024 pixels for 512 units gives 2.
Canvas makeCanvas(int width, int height, double unitsAcross)
{
    Canvas c;
    c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    c.cr = cairo_create(c.surface);
    c.width = width;
    c.height = height;
    double scale = width / unitsAcross;
    cairo_scale(c.cr, scale, scale);
    return c;
}

void freeCanvas(Canvas& canvas)
{
    // The context is destroyed before the surface it draws on.
    cairo_destroy(canvas.cr);
    cairo_surface_destroy(canvas.surface);
    canvas.cr = nullptr;
    canvas.surface = nullptr;
}

// Cairo keeps premultiplied colours; the file gets straight ones, and the
// smallest exact PNG layout (smallest_png.cpp): a picture without
// transparent pixels goes without an alpha channel, which the game's
// decoder gives back as opaque.
bool savePng(const Canvas& canvas, const std::string& path)
{
    // Cairo needs the flush before its pixel data is read directly.
    cairo_surface_flush(canvas.surface);
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    int stride = cairo_image_surface_get_stride(canvas.surface);
    std::vector<unsigned char> rgba(static_cast<size_t>(canvas.width) * canvas.height * 4);
    for (int y = 0; y < canvas.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width; ++x) {
            // The top byte of each ARGB32 pixel is alpha.
            std::uint32_t v = row[x], a = v >> 24;
            unsigned char* out = &rgba[(static_cast<size_t>(y) * canvas.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Channel c reads bits 16-23 for red, 8-15 for green and 0-7 for blue.
                std::uint32_t premultiplied = (v >> (16 - 8 * c)) & 0xFF;
                // Undoes the premultiplication with rounding, so 64 at alpha 128 gives
                // (64*255+64)/128 = 128. The result is capped at 255, and a fully transparent
                // pixel gets zero colour.
                out[c] = a == 0 ? 0 : static_cast<unsigned char>(std::min(255u, (premultiplied * 255 + a / 2) / a));
            }
            out[3] = static_cast<unsigned char>(a);
        }
    }

    return writeSmallestPng(path, canvas.width, canvas.height, rgba.data());
}

cairo_font_face_t* loadFontFace(const char* path)
{
    // The library is set up on the first call and kept for the process. A failed setup leaves it
    // null, so the next call tries again.
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0)
        return nullptr;
    FT_Face face;
    if (FT_New_Face(library, path, 0, &face) != 0)
        return nullptr;
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Starting a new sub-path avoids a line from any current point. The four quarter arcs run
    // clockwise from the top right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void centredTextPath(cairo_t* cr, cairo_font_face_t* face, double size, const char* text,
                     double cx, double baseline)
{
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting is turned off so that extents and outlines scale exactly with the size.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Centres the ink rather than the advance. Width 40 with bearing 2 at cx 100 starts at 78, so
    // the ink runs from 80 to 120. Only the path is added; the caller fills or strokes it.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, baseline);
    cairo_text_path(cr, text);
}

void setArgb(cairo_t* cr, std::uint32_t argb)
{
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t seed)
{
    // Mixes both coordinates and the seed with multiplies and xor-shifts; unsigned overflow wraps,
    // as the language defines.
    std::uint32_t h = seed * 0x9E3779B9u ^ a * 0x85EBCA6Bu ^ b * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

static double lattice(int x, int y, std::uint32_t seed)
{
    // Maps the hash onto 0..1 inclusive.
    return hash32(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) / 4294967295.0;
}

double valueNoise(double x, double y, std::uint32_t seed)
{
    double fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    // The smoothstep weight 3t²-2t³ removes creases at cell edges. At integer points the result
    // equals the lattice value there.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    // Bilinear blend of the four corners, so the result stays within 0..1.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double fractalNoise(double x, double y, std::uint32_t seed, int octaves)
{
    double sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        // Each octave uses its own seed, seed+i, doubles the frequency and halves the weight.
        // Dividing by the summed weight (1.5 for two octaves) keeps the result within 0..1.
        sum += valueNoise(x, y, seed + static_cast<std::uint32_t>(i)) * amplitude;
        weight += amplitude;
        amplitude *= 0.5;
        x *= 2;
        y *= 2;
    }
    return sum / weight;
}

double scatterNext(Scatter& s)
{
    // Advances the state modulo 2^32, then hashes it. Dividing by 2^32 gives a result in [0, 1),
    // so scaling by 6 and truncating always indexes 0..5.
    s.state = s.state * 1664525u + 1013904223u;
    return hash32(s.state, 0, 7) / 4294967296.0;
}
