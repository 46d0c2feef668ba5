#pragma once
#include <string>
#include <vector>

// Font files for the tests, built byte by byte in the block layout the
// game reads: 'B' 'M' 'F' 2, then blocks of a type byte, a 32-bit size
// (counting itself) and the content, all little-endian.

struct TestGlyph {
    int id, x, y, width, height, xoffset, yoffset, xadvance, page;
};

struct TestKerning {
    int first, second, amount;
};

struct FontBytes {
    std::vector<unsigned char> bytes;

    FontBytes& u8(int v);
    FontBytes& u16(int v);
    FontBytes& u32(int v);
    FontBytes& text(const std::string& s, std::size_t width); // padded with NULs to width

    FontBytes& header(int version = 2);
    FontBytes& info(const std::string& name);
    FontBytes& common(int lineHeight, int scaleW, int scaleH, int pages);
    // Every name padded to the first name's length plus its NUL.
    FontBytes& pages(const std::vector<std::string>& names);
    FontBytes& chars(const std::vector<TestGlyph>& glyphs);
    FontBytes& kerning(const std::vector<TestKerning>& pairs);
};

// The font most tests use: line height 20 on a 64 x 32 page pair, with
// these glyphs in this order ('?' first, the stand-in for missing ones):
//   '?'  5 x 10, offset (1, 2), advance 7, page 0
//   'A' 10 x 12, offset (0, 3), advance 11, page 0
//   'B'  9 x 12, offset (1, 3), advance 10, page 1
//   'V' 10 x 12, offset (-1, 3), advance 12, page 0
//   id 200 (advance 30), then id -56 (advance 9): byte 0xC8 is -56
// and the kerning pairs A-V -2 and newline-V +3.
std::vector<TestGlyph> testGlyphs();
std::vector<TestKerning> testKerning();
FontBytes testFont();
