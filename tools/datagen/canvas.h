#pragma once
#include <cairo.h>
#include <cstdint>
#include <string>

// Where the Debian font packages put the faces the tools draw text with.
#define VERA_DIR "/usr/share/fonts/truetype/ttf-bitstream-vera/"

// A picture being drawn: a transparent ARGB surface of width x height
// pixels and a Cairo context on it, scaled so that the caller draws in
// units of its own choosing.
struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    int width, height;
};

Canvas makeCanvas(int width, int height, double unitsAcross);
void freeCanvas(Canvas& canvas);

// Writes the canvas as a PNG in its smallest exact form (smallest_png.h):
// the same pixels always give the same bytes. Returns false when the file
// cannot be written.
bool savePng(const Canvas& canvas, const std::string& path);

// A Cairo font face for a TrueType file; null if it cannot be opened.
// The face lives until the program ends.
cairo_font_face_t* loadFontFace(const char* path);

// Shapes.
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// Adds the outline of text centred on (cx, baseline) to the path.
void centredTextPath(cairo_t* cr, cairo_font_face_t* face, double size, const char* text,
                     double cx, double baseline);
void setArgb(cairo_t* cr, std::uint32_t argb);

// Smooth value noise in 0..1, the same for the same arguments on every run.
std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t seed);
double valueNoise(double x, double y, std::uint32_t seed);
double fractalNoise(double x, double y, std::uint32_t seed, int octaves);

// A small deterministic generator for scattering things.
struct Scatter {
    std::uint32_t state;
};
double scatterNext(Scatter& s);  // 0..1
