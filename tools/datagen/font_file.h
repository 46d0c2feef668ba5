#pragma once
#include <string>
#include <vector>

// What the game's bitmap font file holds: "BMF" version 2, five blocks
// (info, common, pages, chars, kerning), every integer little-endian.
struct FontGlyphRecord {
    int id, x, y, width, height, xoffset, yoffset, xadvance, page, channel;
};

struct FontKerningRecord {
    int first, second, amount;
};

struct FontDescription {
    std::string fontName;
    int fontSize, stretchH, aa;
    int paddingUp, paddingRight, paddingDown, paddingLeft, spacingHoriz, spacingVert;
    int lineHeight, base, scaleW, scaleH;
    std::vector<std::string> pageNames;  // all of one length
    std::vector<FontGlyphRecord> glyphs;
    std::vector<FontKerningRecord> kerning;
};

std::vector<unsigned char> encodeFontFile(const FontDescription& font);
