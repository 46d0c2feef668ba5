// The game's font: every printable ASCII character of a TrueType face
// rendered at 24 pixels, packed on a power-of-two page of white glyphs whose
// alpha is their coverage, with the face's kerning pairs.
#include "canvas.h"
#include "font_file.h"
#include "pictures.h"

#include <algorithm>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// The pixel height requested from FreeType and stored as the font size; characters 32 to 126 run
// from space to tilde, 95 in all.
const int kPixelHeight = 24;
const int kFirstChar = 32, kLastChar = 126;
// Transparent texels inside each glyph's rectangle, and empty texels
// between rectangles: together they keep neighbours apart on the smaller
// mipmap levels of the page.
const int kPadding = 2, kSpacing = 2;

// One character as FreeType rendered it, before it is placed on the page; coverage holds width ×
// height bytes with no row padding.
struct RenderedGlyph {
    int id;
    int width, height;  // of the coverage bitmap
    int left, top;      // bitmap placement from the pen, top upward from the baseline
    int advance;
    std::vector<unsigned char> coverage;
};

// Renders the characters in order, so out[i] is character 32 + i; it stops and returns false at
// the first one FreeType cannot load, leaving out partly filled.
bool renderGlyphs(FT_Face face, std::vector<RenderedGlyph>& out)
{
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0)
            return false;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        RenderedGlyph g;
        g.id = c;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // advance.x is 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
        // so 863 gives 13 and 864 gives 14.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        // FreeType rows are pitch bytes apart, which can exceed the width, so each row is copied
        // into the tight coverage array.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<size_t>(y) * g.width + x] = bm.buffer[y * bm.pitch + x];
        out.push_back(std::move(g));
    }
    return true;
}

// Shelf packing, tallest rectangles first. Returns false if they do not fit.
bool pack(const std::vector<RenderedGlyph>& glyphs, int pageW, int pageH, std::vector<FontGlyphRecord>& places)
{
    // Sorting indices rather than glyphs keeps places indexed like glyphs, and stable_sort keeps
    // equal heights in character order, so the layout is the same on every run.
    std::vector<size_t> order(glyphs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return glyphs[a].height > glyphs[b].height; });
    places.assign(glyphs.size(), FontGlyphRecord{});
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        // The rectangle includes kPadding transparent texels on each side: a 10 × 14 bitmap takes
        // 14 × 18.
        int w = glyphs[i].width + 2 * kPadding, h = glyphs[i].height + 2 * kPadding;
        // A rectangle that would pass the right edge starts a new shelf below the tallest one so
        // far plus kSpacing; since heights only fall, the first rectangle on a shelf is its
        // tallest.
        if (x + w > pageW) {
            x = 0;
            y += shelf + kSpacing;
            shelf = 0;
        }
        if (y + h > pageH)
            return false;
        places[i].x = x;
        places[i].y = y;
        places[i].width = w;
        places[i].height = h;
        x += w + kSpacing;
        shelf = std::max(shelf, h);
    }
    return true;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool writeGameFont(const std::string& dir, const char* ttfPath)
{
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    if (FT_New_Face(library, ttfPath, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, kPixelHeight) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    std::vector<RenderedGlyph> glyphs;
    // A render failure is kept in ok and packing still runs; nothing is written unless both
    // succeed.
    bool ok = renderGlyphs(face, glyphs);

    FontDescription font;
    font.fontName = std::string(face->family_name) + " " + face->style_name;
    font.fontSize = kPixelHeight;
    font.stretchH = 100;
    font.aa = 1;
    font.paddingUp = font.paddingRight = font.paddingDown = font.paddingLeft = kPadding;
    font.spacingHoriz = font.spacingVert = kSpacing;
    // Size metrics are 26.6 fixed point; adding 63 and shifting rounds up, so 1601 (25.02 pixels)
    // becomes 26.
    font.lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);
    font.base = static_cast<int>((face->size->metrics.ascender + 63) >> 6);

    // Power-of-two pages from smallest up, width doubling before height; the first that holds
    // every glyph is used, and a set too big for 512 × 512 fails the font.
    const int sizes[][2] = { { 128, 128 }, { 256, 128 }, { 256, 256 }, { 512, 256 }, { 512, 512 } };
    std::vector<FontGlyphRecord> places;
    bool packed = false;
    for (const auto& s : sizes) {
        if (pack(glyphs, s[0], s[1], places)) {
            font.scaleW = s[0];
            font.scaleH = s[1];
            packed = true;
            break;
        }
    }
    ok = ok && packed;

    if (ok) {
        font.pageNames.push_back("vera24_0.png");
        Canvas page = makeCanvas(font.scaleW, font.scaleH, font.scaleW);
        // Writing the pixel data directly needs a flush first and mark_dirty afterwards so that
        // Cairo sees the change.
        cairo_surface_flush(page.surface);
        unsigned char* data = cairo_image_surface_get_data(page.surface);
        int stride = cairo_image_surface_get_stride(page.surface);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const RenderedGlyph& g = glyphs[i];
            FontGlyphRecord r = places[i];
            r.id = g.id;
            // The offsets point at the padded rectangle's corner, so the padding is subtracted to
            // keep the bitmap where FreeType placed it; yoffset counts down from the line top, so
            // base 22 and top 17 give 3.
            r.xoffset = g.left - kPadding;
            r.yoffset = font.base - g.top - kPadding;
            r.xadvance = g.advance;
            r.page = 0;
            r.channel = 15;
            font.glyphs.push_back(r);
            // white, coverage in alpha (premultiplied on the surface)
            for (int y = 0; y < g.height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(data + (r.y + kPadding + y) * stride);
                for (int x = 0; x < g.width; ++x) {
                    std::uint32_t a = g.coverage[static_cast<size_t>(y) * g.width + x];
                    // ARGB32 is premultiplied, so white at alpha a has all four bytes equal to a.
                    row[r.x + kPadding + x] = a << 24 | a << 16 | a << 8 | a;
                }
            }
        }
        cairo_surface_mark_dirty(page.surface);
        ok = savePng(page, dir + "/" + font.pageNames[0]);
        freeCanvas(page);

        // kerning pairs among the printable characters, in whole pixels
        if (FT_HAS_KERNING(face)) {
            // Every one of the 95 × 95 pairs is asked for, and only the pairs that round to a
            // nonzero amount are kept.
            for (int first = kFirstChar; first <= kLastChar; ++first)
                for (int second = kFirstChar; second <= kLastChar; ++second) {
                    FT_Vector delta;
                    FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(first)),
                                   FT_Get_Char_Index(face, static_cast<FT_ULong>(second)), FT_KERNING_DEFAULT,
                                   &delta);
                    // Rounds the 26.6 delta to the nearest pixel with halves away from zero: -96
                    // gives -2 and 95 gives 1.
                    int amount = static_cast<int>(delta.x >= 0 ? (delta.x + 32) / 64 : -((-delta.x + 32) / 64));
                    if (amount != 0)
                        font.kerning.push_back({ first, second, amount });
                }
        }
        ok = ok && writeFile(dir + "/vera24.fnt", encodeFontFile(font));
        std::printf("font: line height %d, base %d, page %dx%d, %zu glyphs, %zu kerning pairs\n",
                    font.lineHeight, font.base, font.scaleW, font.scaleH, font.glyphs.size(),
                    font.kerning.size());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}
