// A look at the pictures as the game shows them, for whoever draws them:
// the match screen (board, cars on nodes, destination rings, the card
// column) and the menu (board background, logo, buttons, text), each at
// the 960 x 768 window's scale. Not part of data/.
#include "canvas.h"
#include "pictures.h"

#include "game/board.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Picture {
    cairo_surface_t* surface;
    int width, height;
};

// Width and height come from the surface, so that sprite can scale the picture to any size on
// screen.
Picture loadPicture(const std::string& path)
{
    Picture p;
    p.surface = cairo_image_surface_create_from_png(path.c_str());
    p.width = cairo_image_surface_get_width(p.surface);
    p.height = cairo_image_surface_get_height(p.surface);
    return p;
}

// A copy of the picture with every channel multiplied by the colour, as the
// game's tinted sprites are.
cairo_surface_t* tinted(const Picture& p, std::uint32_t argb)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, p.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // One factor per byte of the native-endian ARGB32 word, with byte 0 blue and byte 3 alpha;
    // 0x7F gives about 0.496, so a channel of 200 becomes 99.
    double k[4] = { (argb & 0xFF) / 256.0, ((argb >> 8) & 0xFF) / 256.0, ((argb >> 16) & 0xFF) / 256.0,
                    (argb >> 24) / 256.0 };
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < p.width; ++x) {
            std::uint32_t v = row[x], out = 0;
            for (int c = 0; c < 4; ++c) {
                // Colour bytes are also scaled by the alpha factor because the surface is
                // premultiplied; the alpha byte gets only its own factor.
                double channel = ((v >> (8 * c)) & 0xFF) * k[c] * (c < 3 ? k[3] : 1);
                out |= static_cast<std::uint32_t>(channel) << (8 * c);
            }
            row[x] = out;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Draws p centred at (cx, cy), w × h units, turned by degrees (clockwise on the y-down screen),
// from a freshly tinted copy that is destroyed after painting.
void sprite(cairo_t* cr, const Picture& p, double cx, double cy, double w, double h, std::uint32_t argb,
            double degrees, bool flip = false)
{
    cairo_surface_t* s = tinted(p, argb);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, degrees * M_PI / 180);
    // A negative vertical scale mirrors the picture about its centre, because the origin is
    // already at (cx, cy).
    cairo_scale(cr, w / p.width, (flip ? -h : h) / p.height);
    cairo_set_source_surface(cr, s, -p.width / 2.0, -p.height / 2.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

void card(cairo_t* cr, const Picture& p, double x, double y)
{
    // The face and, directly beneath it, its mirror image, as the card layout needs.
    sprite(cr, p, x, y, 80, 80, 0xFFFFFFFF, 0);
    sprite(cr, p, x, y + 80, 80, 80, 0xFFFFFFFF, 0, true);
}

void rect(cairo_t* cr, double x, double y, double w, double h, std::uint32_t argb)
{
    setArgb(cr, argb);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Just enough of the font file to draw text with its page.
struct PreviewFont {
    int lineHeight = 0, scaleW = 1, scaleH = 1;
    // Each record's ten fields are in file order, so within one, g[1] and g[2] are the page
    // position, g[3] and g[4] the size, g[5] and g[6] the offsets and g[7] the advance.
    std::vector<int> glyphs;   // 10 per glyph
    std::vector<int> kerning;  // 3 per pair
    Picture page{};
};

bool loadPreviewFont(const std::string& dir, PreviewFont& font)
{
    std::FILE* f = std::fopen((dir + "/vera24.fnt").c_str(), "rb");
    if (!f)
        return false;
    std::vector<unsigned char> b;
    int ch;
    while ((ch = std::fgetc(f)) != EOF)
        b.push_back(static_cast<unsigned char>(ch));
    std::fclose(f);
    // Skips the four header bytes; each block is a type byte and a 32-bit size that counts its own
    // four bytes, so the body starts at at + 5 and the next block at body + size - 4.
    size_t at = 4;
    // Reads through short, so 16-bit values come back sign-extended and negative offsets and
    // kerning amounts keep their sign.
    auto u16 = [&](size_t o) { return static_cast<int>(static_cast<short>(b[o] | b[o + 1] << 8)); };
    auto s32 = [&](size_t o) { return static_cast<int>(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | b[o + 3] << 24); };
    std::string pageName;
    // The loop ends when fewer than five bytes remain for a block header.
    while (at + 5 <= b.size()) {
        int type = b[at], size = s32(at + 1);
        size_t body = at + 5;
        if (type == 2) {
            font.lineHeight = u16(body);
            font.scaleW = u16(body + 4);
            font.scaleH = u16(body + 6);
        } else if (type == 3) {
            // Only the first NUL-terminated page name is taken.
            pageName = reinterpret_cast<const char*>(&b[body]);
        } else if (type == 4) {
            for (int i = 0; i < (size - 4) / 18; ++i)
                for (int k = 0; k < 10; ++k)
                    font.glyphs.push_back(k < 8 ? u16(body + 18 * i + 2 * k) : b[body + 18 * i + 16 + (k - 8)]);
        } else if (type == 5) {
            for (int i = 0; i < (size - 4) / 6; ++i)
                for (int k = 0; k < 3; ++k)
                    font.kerning.push_back(u16(body + 6 * i + 2 * k));
        }
        at = body + size - 4;
    }
    font.page = loadPicture(dir + "/" + pageName);
    return true;
}

void text(cairo_t* cr, const PreviewFont& font, const char* s, double x, double y, std::uint32_t argb, double size)
{
    // A size of 0 draws at the font's own pixel height; otherwise a line becomes size units tall,
    // so 16 with a line height of 32 gives 0.5.
    double scale = size == 0 ? 1 : size / font.lineHeight;
    double penX = x, penY = y;
    int prev = 0;
    for (; *s; ++s) {
        int c = static_cast<signed char>(*s);
        // The kerning between the previous and current characters is applied before the newline
        // check; prev starts at 0, which matches no pair.
        for (size_t k = 0; k < font.kerning.size(); k += 3)
            if (font.kerning[k] == prev && font.kerning[k + 1] == c) {
                penX += font.kerning[k + 2] * scale;
                break;
            }
        prev = c;
        if (c == '\n') {
            penX = x;
            penY += font.lineHeight * scale;
            continue;
        }
        // A character with no record falls back to the first record read.
        const int* g = &font.glyphs[0];
        for (size_t k = 0; k < font.glyphs.size(); k += 10)
            if (font.glyphs[k] == c) {
                g = &font.glyphs[k];
                break;
            }
        cairo_save(cr);
        // The glyph's offset is translated to and its rectangle clipped, then the page is masked,
        // shifted by the glyph's page position, so only that glyph's texels are painted in argb.
        cairo_translate(cr, penX + g[5] * scale, penY + g[6] * scale);
        cairo_scale(cr, scale, scale);
        cairo_rectangle(cr, 0, 0, g[3], g[4]);
        cairo_clip(cr);
        setArgb(cr, argb);
        cairo_mask_surface(cr, font.page.surface, -g[1], -g[2]);
        cairo_restore(cr);
        penX += g[7] * scale;
    }
}

// Sums advances in unscaled pixels without kerning, which matches text drawn at size 0, as button
// draws it.
double textWidth(const PreviewFont& font, const char* s)
{
    double w = 0;
    for (; *s; ++s)
        for (size_t k = 0; k < font.glyphs.size(); k += 10)
            if (font.glyphs[k] == *s)
                w += font.glyphs[k + 7];
    return w;
}

void button(cairo_t* cr, const PreviewFont& font, const char* label, double x, double y, bool hot)
{
    rect(cr, x, y, 256, 40, 0x7F3F3F7F);
    rect(cr, x + 2, y + 2, 252, 36, hot ? 0x7F9F9FFF : 0x7F7F7F9F);
    // Integer division centres the label vertically: a line height of 29 gives an inset of 5.
    text(cr, font, label, x + (256 - textWidth(font, label)) / 2, y + (40 - font.lineHeight) / 2, 0xFF000000, 0);
}

}  // namespace

bool drawPreview(const std::string& dir, const std::string& outPath)
{
    Picture board = loadPicture(dir + "/board.png");
    Picture car = loadPicture(dir + "/car.png");
    Picture circle = loadPicture(dir + "/circle.png");
    Picture novalid = loadPicture(dir + "/novalid.png");
    Picture arrow = loadPicture(dir + "/arrow.png");
    Picture smoke = loadPicture(dir + "/smoke.png");
    Picture logo = loadPicture(dir + "/logo.png");
    Picture cards[7];
    cards[0] = loadPicture(dir + "/cardback.png");
    for (int v = 1; v <= 6; ++v) {
        char name[32];
        std::snprintf(name, sizeof name, "/card%d.png", v);
        cards[v] = loadPicture(dir + name);
    }
    PreviewFont font;
    if (!loadPreviewFont(dir, font))
        return false;

    // 1920 × 768 pixels for 1280 units across: two 640 × 512 screens side by side at 1.5 pixels
    // per unit, each the size of the 960 × 768 window.
    Canvas c = makeCanvas(1920, 768, 1280);
    cairo_t* cr = c.cr;

    // the match screen
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 640, 512);
    cairo_clip(cr);
    rect(cr, 0, 0, 640, 512, 0xFF1A1A33);
    sprite(cr, board, 256, 256, 512, 512, 0xFFFFFFFF, 0);
    const int values[3] = { 3, 6, 1 };
    double y = 40;
    // Three faces 70 units apart down the column, then twenty backs 8 apart so that they overlap
    // like a stack.
    for (int k = 0; k < 3; ++k, y += 70)
        card(cr, cards[values[k]], 576, y);
    for (int k = 0; k < 20; ++k, y += 8)
        card(cr, cards[0], 576, y);
    const std::uint32_t colours[3] = { 0xFFFF7F3F, 0xFF3FFF7F, 0xFF7F3FFF };
    const int carNodes[] = { 0, 1, 2, 17, 24, 59, 92, 40, 75 };
    // The cars cycle through three colours, sit on board nodes and turn to each node's heading.
    for (size_t i = 0; i < sizeof carNodes / sizeof carNodes[0]; ++i) {
        const BoardNode& n = boardNodes[carNodes[i]];
        sprite(cr, car, n.x, n.y, 18, 18, colours[i % 3], n.heading);
    }
    const int marks[] = { 6, 7, 8 };
    for (int n : marks)
        sprite(cr, circle, boardNodes[n].x, boardNodes[n].y, 25, 25, 0x7FFFFFFF, 0);
    sprite(cr, circle, 576, 45, 64, 64, 0xFFFFFFFF, 0);
    sprite(cr, novalid, 576, 45 + 70 * 1, 64, 64, 0xFFFFFFFF, 0);
    // Six smoke puffs trailing down and to the left, each larger, 30 lower in alpha and turned 40
    // degrees more than the last.
    for (int i = 0; i < 6; ++i)
        sprite(cr, smoke, 330 - i * 6, 372 + i * 4, 6 + i * 2, 6 + i * 2, static_cast<std::uint32_t>(200 - i * 30) << 24 | 0xFFFFFF, i * 40);
    sprite(cr, arrow, boardNodes[7].x, boardNodes[7].y - 12, 24, 24, 0xFFFFFFFF, 180);
    text(cr, font, "Player 1 (human)", 0, 0, 0xFFFFFFFF, 0);
    text(cr, font, "Pick destination", 0, 24, 0xFFFFFFFF, 16);
    text(cr, font, "In the lead", 0, 54, 0xFFFFFFFF, 16);
    text(cr, font, "(may not use 6)", 0, 70, 0xFFFFFFFF, 16);
    // A dark copy 4 units down and to the right is drawn first, as the white text's shadow.
    text(cr, font, "Fill'er up!", 204, 260, 0xC0000000, 48);
    text(cr, font, "Fill'er up!", 200, 256, 0xC0FFFFFF, 48);
    sprite(cr, arrow, 380 - 24, 200 + 24, 64, 64, 0xFFFFFFFF, 45);
    cairo_restore(cr);

    // the menu
    cairo_save(cr);
    // The menu fills the right half; the translation lets it use the same 0 to 640 coordinates.
    cairo_translate(cr, 640, 0);
    cairo_rectangle(cr, 0, 0, 640, 512);
    cairo_clip(cr);
    rect(cr, 0, 0, 640, 512, 0xFF1A1A33);
    // The board at twice its match size, darkened by the half-black overlay and by a further band
    // behind the logo.
    sprite(cr, board, 150, 400, 1024, 1024, 0xFFFFFFFF, 0);
    rect(cr, 0, 0, 640, 512, 0x7F000000);
    rect(cr, 0, 0, 640, 128, 0x3F000000);
    sprite(cr, logo, 320, 64, 512, 128, 0xFFFFFFFF, 0);
    button(cr, font, "Single player", 192, 150, true);
    button(cr, font, "Two players", 192, 200, false);
    button(cr, font, "Three players", 192, 250, false);
    button(cr, font, "Quit", 192, 400, false);
    text(cr, font, "Vantrel 1.0", 0, 472, 0xFFFFFFFF, 20);
    text(cr, font, "AVAWAY To, Ty; {[|]} @#$%& 0123456789", 0, 492, 0xFFFFFFFF, 20);
    sprite(cr, arrow, 300 - 24, 170 + 24, 64, 64, 0xFFFFFFFF, 45);
    cairo_restore(cr);

    bool ok = savePng(c, outPath);
    freeCanvas(c);
    // Releases every loaded surface, the font page included.
    for (const Picture* p : { &board, &car, &circle, &novalid, &arrow, &smoke, &logo, &font.page })
        cairo_surface_destroy(p->surface);
    for (const Picture& p : cards)
        cairo_surface_destroy(p.surface);
    return ok;
}
