/*
 * Builds test font files as bytes. Each method appends to `bytes` and returns the builder, so
 * calls chain in file order. Every multi-byte value is written little-endian through u8. testFont
 * chains header, info, common, pages, chars and kerning into the font most tests read.
 */
#include "font_bytes.h"

FontBytes& FontBytes::u8(int v)
{
    // The cast keeps the low 8 bits, so u8(-2) appends 0xFE.
    bytes.push_back(static_cast<unsigned char>(v));
    return *this;
}

FontBytes& FontBytes::u16(int v)
{
    // Low byte first: u16(0x1234) appends 34 12.
    return u8(v).u8(v >> 8);
}

FontBytes& FontBytes::u32(int v)
{
    return u16(v).u16(v >> 16);
}

FontBytes& FontBytes::text(const std::string& s, std::size_t width)
{
    // Shorter strings are padded with NULs and longer ones cut to width.
    for (std::size_t i = 0; i < width; ++i)
        u8(i < s.size() ? s[i] : 0);
    return *this;
}

FontBytes& FontBytes::header(int version)
{
    return u8('B').u8('M').u8('F').u8(version);
}

FontBytes& FontBytes::info(const std::string& name)
{
    // The size counts its own 4 bytes plus 14 bytes of fields and the name with its NUL; for "Test
    // Sans" that is 4 + 14 + 10 = 28.
    u8(1).u32(static_cast<int>(4 + 14 + name.size() + 1));
    u16(24).u8(0xA5).u8(0).u16(100).u8(1);   // size, flags 7 and 5, charset, stretch, aa
    u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(0); // padding, spacing, outline
    return text(name, name.size() + 1);
}

FontBytes& FontBytes::common(int lineHeight, int scaleW, int scaleH, int pages)
{
    // Size 15 is 4 for the size field, five 16-bit fields (10) and one byte.
    return u8(2).u32(4 + 11).u16(lineHeight).u16(lineHeight - 4).u16(scaleW).u16(scaleH).u16(pages).u8(0x03);
}

FontBytes& FontBytes::pages(const std::vector<std::string>& names)
{
    // Every name takes the first name's width: two names of "page0.png" take 10 bytes each, so the
    // size is 4 + 20 = 24. With no names the block holds only its size.
    std::size_t width = names.empty() ? 0 : names[0].size() + 1;
    u8(3).u32(static_cast<int>(4 + width * names.size()));
    for (const std::string& name : names)
        text(name, width);
    return *this;
}

FontBytes& FontBytes::chars(const std::vector<TestGlyph>& glyphs)
{
    // 18 bytes per glyph: eight 16-bit fields and two bytes.
    u8(4).u32(static_cast<int>(4 + 18 * glyphs.size()));
    for (const TestGlyph& g : glyphs)
        u16(g.id).u16(g.x).u16(g.y).u16(g.width).u16(g.height).u16(g.xoffset).u16(g.yoffset).u16(g.xadvance).u8(g.page).u8(15);
    return *this;
}

FontBytes& FontBytes::kerning(const std::vector<TestKerning>& pairs)
{
    u8(5).u32(static_cast<int>(4 + 6 * pairs.size()));
    for (const TestKerning& k : pairs)
        u16(k.first).u16(k.second).u16(k.amount);
    return *this;
}

std::vector<TestGlyph> testGlyphs()
{
    // u16(200) writes C8 00 and u16(-56) writes C8 FF, so both ids share the low byte C8.
    return {
        {'?', 0, 0, 5, 10, 1, 2, 7, 0},
        {'A', 8, 0, 10, 12, 0, 3, 11, 0},
        {'B', 20, 4, 9, 12, 1, 3, 10, 1},
        {'V', 32, 0, 10, 12, -1, 3, 12, 0},
        {200, 44, 0, 4, 4, 0, 0, 30, 0},
        {-56, 50, 0, 4, 4, 0, 0, 9, 0},
    };
}

std::vector<TestKerning> testKerning()
{
    return {{'A', 'V', -2}, {'\n', 'V', 3}};
}

FontBytes testFont()
{
    FontBytes f;
    f.header().info("Test Sans").common(20, 64, 32, 2).pages({"page0.png", "page1.png"});
    f.chars(testGlyphs()).kerning(testKerning());
    return f;
}
