#include "font_file.h"

#include <cstdlib>

namespace {

struct Writer {
    std::vector<unsigned char> bytes;
};

void put8(Writer& w, int v) { w.bytes.push_back(static_cast<unsigned char>(v & 0xFF)); }
void put16(Writer& w, int v)
{
    put8(w, v);
    put8(w, v >> 8);
}
void put32(Writer& w, int v)
{
    put16(w, v);
    put16(w, v >> 16);
}

// A block: its type byte, then a 32-bit size that counts itself and the
// content but not the type byte.
void putBlockHeader(Writer& w, int type, int contentBytes)
{
    put8(w, type);
    put32(w, contentBytes + 4);
}

}  // namespace

std::vector<unsigned char> encodeFontFile(const FontDescription& font)
{
    Writer w;
    put8(w, 'B');
    put8(w, 'M');
    put8(w, 'F');
    put8(w, 2);

    // 1: info, the face's name last with its NUL
    putBlockHeader(w, 1, 14 + static_cast<int>(font.fontName.size()) + 1);
    put16(w, font.fontSize);
    put8(w, 0);  // flags
    put8(w, 0);  // character set
    put16(w, font.stretchH);
    put8(w, font.aa);
    put8(w, font.paddingUp);
    put8(w, font.paddingRight);
    put8(w, font.paddingDown);
    put8(w, font.paddingLeft);
    put8(w, font.spacingHoriz);
    put8(w, font.spacingVert);
    put8(w, 0);  // outline
    for (char ch : font.fontName)
        put8(w, ch);
    put8(w, 0);

    // 2: common, eleven bytes of content
    putBlockHeader(w, 2, 11);
    put16(w, font.lineHeight);
    put16(w, font.base);
    put16(w, font.scaleW);
    put16(w, font.scaleH);
    put16(w, static_cast<int>(font.pageNames.size()));
    put8(w, 0);

    // 3: page names, each NUL-terminated and all of the same length
    int nameBytes = font.pageNames.empty() ? 0 : static_cast<int>(font.pageNames[0].size()) + 1;
    putBlockHeader(w, 3, nameBytes * static_cast<int>(font.pageNames.size()));
    for (const std::string& name : font.pageNames) {
        if (static_cast<int>(name.size()) + 1 != nameBytes)
            std::abort();  // the reader takes the first name's length for all
        for (char ch : name)
            put8(w, ch);
        put8(w, 0);
    }

    // 4: chars, 18 bytes each
    putBlockHeader(w, 4, 18 * static_cast<int>(font.glyphs.size()));
    for (const FontGlyphRecord& g : font.glyphs) {
        put16(w, g.id);
        put16(w, g.x);
        put16(w, g.y);
        put16(w, g.width);
        put16(w, g.height);
        put16(w, g.xoffset);
        put16(w, g.yoffset);
        put16(w, g.xadvance);
        put8(w, g.page);
        put8(w, g.channel);
    }

    // 5: kerning pairs, 6 bytes each
    putBlockHeader(w, 5, 6 * static_cast<int>(font.kerning.size()));
    for (const FontKerningRecord& k : font.kerning) {
        put16(w, k.first);
        put16(w, k.second);
        put16(w, k.amount);
    }
    return w.bytes;
}
