#pragma once
#include "util/argb_color.h"

class FileStream;

struct Glyph {
    int id, x, y, width, height, xoffset, yoffset, xadvance, page, channel;
};

struct KerningPair {
    int first, second, amount;
};

// Each record reads the body of its block (everything after the type
// byte) and returns true when the block was whole. A size that is negative,
// too small for the block's fixed fields or larger than what the file
// still holds leaves the record empty and returns false, which ends loading.

struct FontInfo {
    int fontSize, flag4, flag5, flag6, flag7, charSet, stretchH, aa;
    int paddingUp, paddingRight, paddingDown, paddingLeft;
    int spacingHoriz, spacingVert, outline;
    char* fontName;
    FontInfo();
    ~FontInfo();
    FontInfo(const FontInfo&) = delete;
    FontInfo& operator=(const FontInfo&) = delete;
    bool read(FileStream& stream);
};

struct FontCommon {
    int lineHeight, base, scaleW, scaleH, pages, flag0, flag1;
    FontCommon();
    bool read(FileStream& stream);
};

struct PageTable {
    int pageCount;
    // 0 for a page no glyph is on and for a page whose name was refused
    // (see BitmapFont::load).
    unsigned* pageTextures;
    char** pageNames;
    PageTable();
    ~PageTable();
    PageTable(const PageTable&) = delete;
    PageTable& operator=(const PageTable&) = delete;
    bool read(FileStream& stream);
};

struct GlyphTable {
    int glyphCount;
    Glyph* glyphs;
    GlyphTable();
    ~GlyphTable();
    GlyphTable(const GlyphTable&) = delete;
    GlyphTable& operator=(const GlyphTable&) = delete;
    bool read(FileStream& stream);
};

struct KerningTable {
    int kerningCount;
    KerningPair* kerningPairs;
    KerningTable();
    ~KerningTable();
    KerningTable(const KerningTable&) = delete;
    KerningTable& operator=(const KerningTable&) = delete;
    bool read(FileStream& stream);
};

// A bitmap font in the block-structured "BMF" version 2 layout, its glyphs
// on page images loaded through the texture cache.
class BitmapFont {
public:
    BitmapFont();
    ~BitmapFont();

    // Reads the font file; a file that is missing, not a regular file or
    // not a font leaves the font as it was. Then loads the picture of each
    // page that some glyph is on, from data/<name>. A page name is used
    // only when it is a relative name inside data/ (not empty, no ..
    // part, no backslash or colon) of a regular file; any other is refused
    // with one line on stderr, and the glyphs on that page draw nothing.
    void load(const char* path);
    // size is the wanted line height in virtual units, 0 for the font's own.
    void drawText(const char* text, float x, float y, ArgbColor argb, float size);
    void measureText(const char* text, float& width, float& height, float& lastLineWidth, float size);

    FontInfo info;
    FontCommon common;
    PageTable pageTable;
    GlyphTable glyphTable;
    KerningTable kerningTable;
};

extern BitmapFont gameFont;
