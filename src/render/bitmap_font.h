#pragma once
#include "util/argb_color.h"

class FileStream;

struct Glyph {
    int id, x, y, width, height, xoffset, yoffset, xadvance, page, channel;
};

struct KerningPair {
    int first, second, amount;
};

struct FontInfo {
    int fontSize, flag4, flag5, flag6, flag7, charSet, stretchH, aa;
    int paddingUp, paddingRight, paddingDown, paddingLeft;
    int spacingHoriz, spacingVert, outline;
    char* fontName;
    FontInfo();
    ~FontInfo();
    void read(FileStream& stream);
};

struct FontCommon {
    int lineHeight, base, scaleW, scaleH, pages, flag0, flag1;
    FontCommon();
    void read(FileStream& stream);
};

struct PageTable {
    int pageCount;
    unsigned* pageTextures;
    char** pageNames;
    PageTable();
    ~PageTable();
    void read(FileStream& stream);
};

struct GlyphTable {
    int glyphCount;
    Glyph* glyphs;
    GlyphTable();
    ~GlyphTable();
    void read(FileStream& stream);
};

struct KerningTable {
    int kerningCount;
    KerningPair* kerningPairs;
    KerningTable();
    ~KerningTable();
    void read(FileStream& stream);
};

// A bitmap font in the block-structured "BMF" version 2 layout, its glyphs
// on page images loaded through the texture cache.
class BitmapFont {
public:
    BitmapFont();
    ~BitmapFont();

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
