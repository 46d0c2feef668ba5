#include "render/bitmap_font.h"

#include "render/file_stream.h"
#include "render/texture_cache.h"

#include <cstdio>

// The program's one font; loaded by main, destroyed at exit.
BitmapFont gameFont;

// Bytes the file still holds after the current position.
static int bytesLeft(FileStream& stream)
{
    int length = stream.length();
    int position = stream.tell();
    if (length < 0 || position < 0 || position > length)
        return 0;
    return length - position;
}

// Reads a block's size field and gives the length of the content after
// it, or -1 when that is shorter than minimum or longer than the rest of
// the file. The size counts its own four bytes.
static int readContentLength(FileStream& stream, int minimum)
{
    int size = stream.read32();
    if (size < 4 || size - 4 < minimum || size - 4 > bytesLeft(stream))
        return -1;
    return size - 4;
}

FontInfo::FontInfo()
    : fontSize(0), flag4(0), flag5(0), flag6(0), flag7(0), charSet(0), stretchH(0), aa(0),
      paddingUp(0), paddingRight(0), paddingDown(0), paddingLeft(0),
      spacingHoriz(0), spacingVert(0), outline(0), fontName(nullptr)
{
}

FontInfo::~FontInfo()
{
    delete[] fontName;
}

// Content: 14 bytes of fields, then the font name with its NUL.
bool FontInfo::read(FileStream& stream)
{
    int content = readContentLength(stream, 14);
    if (content < 0)
        return false;
    fontSize = stream.read16();
    int flags = stream.read8();
    flag7 = (flags >> 7) & 1;
    flag6 = (flags >> 6) & 1;
    flag5 = (flags >> 5) & 1;
    flag4 = (flags >> 4) & 1;
    charSet = stream.read8();
    stretchH = stream.read16();
    aa = stream.read8();
    paddingUp = stream.read8();
    paddingRight = stream.read8();
    paddingDown = stream.read8();
    paddingLeft = stream.read8();
    spacingHoriz = stream.read8();
    spacingVert = stream.read8();
    outline = stream.read8();

    // One byte more than the file gives, so the name ends inside its array
    // even when the file forgot the NUL.
    int nameBytes = content - 14;
    delete[] fontName;
    fontName = new char[nameBytes + 1];
    stream.readBlock(fontName, static_cast<unsigned>(nameBytes));
    fontName[nameBytes] = 0;
    return true;
}

FontCommon::FontCommon() : lineHeight(0), base(0), scaleW(0), scaleH(0), pages(0), flag0(0), flag1(0) {}

// Exactly 11 content bytes are read, whatever more the block holds.
bool FontCommon::read(FileStream& stream)
{
    if (readContentLength(stream, 11) < 0)
        return false;
    lineHeight = stream.read16();
    base = stream.read16();
    scaleW = stream.read16();
    scaleH = stream.read16();
    pages = stream.read16();
    int flags = stream.read8();
    flag0 = flags & 1;
    flag1 = (flags >> 1) & 1;
    return true;
}

PageTable::PageTable() : pageCount(0), pageTextures(nullptr), pageNames(nullptr) {}

static void releasePages(PageTable& table)
{
    for (int i = 0; i < table.pageCount; ++i)
        delete[] table.pageNames[i];
    delete[] table.pageNames;
    delete[] table.pageTextures;
    table.pageCount = 0;
    table.pageNames = nullptr;
    table.pageTextures = nullptr;
}

PageTable::~PageTable()
{
    releasePages(*this);
}

// Page names all take the same number of bytes, the length of the first
// name plus its NUL. Each page image is loaded from data/.
bool PageTable::read(FileStream& stream)
{
    int content = readContentLength(stream, 0);
    if (content < 0)
        return false;
    int start = stream.tell();
    int nameBytes = 1;
    while (nameBytes <= content && stream.read8() != 0)
        ++nameBytes;
    stream.seek(start);
    if (content > 0 && nameBytes > content)
        return false; // the first name runs past its block

    int count = content / nameBytes;
    releasePages(*this);
    pageCount = count;
    pageNames = new char*[count]();
    pageTextures = new unsigned[count]();
    for (int i = 0; i < count; ++i) {
        pageNames[i] = new char[nameBytes];
        stream.readBlock(pageNames[i], static_cast<unsigned>(nameBytes));
        pageNames[i][nameBytes - 1] = 0;
        char path[256];
        int written = std::snprintf(path, sizeof path, "data/%s", pageNames[i]);
        if (written > 0 && written < static_cast<int>(sizeof path))
            pageTextures[i] = loadTexture(path, 1);
    }
    return true;
}

GlyphTable::GlyphTable() : glyphCount(0), glyphs(nullptr) {}

GlyphTable::~GlyphTable()
{
    delete[] glyphs;
}

// 18 bytes a glyph.
bool GlyphTable::read(FileStream& stream)
{
    int content = readContentLength(stream, 0);
    if (content < 0)
        return false;
    delete[] glyphs;
    glyphCount = content / 18;
    glyphs = glyphCount > 0 ? new Glyph[glyphCount]() : nullptr;
    for (int i = 0; i < glyphCount; ++i) {
        Glyph& g = glyphs[i];
        g.id = stream.read16();
        g.x = stream.read16();
        g.y = stream.read16();
        g.width = stream.read16();
        g.height = stream.read16();
        g.xoffset = stream.read16();
        g.yoffset = stream.read16();
        g.xadvance = stream.read16();
        g.page = stream.read8();
        g.channel = stream.read8();
    }
    return true;
}

KerningTable::KerningTable() : kerningCount(0), kerningPairs(nullptr) {}

KerningTable::~KerningTable()
{
    delete[] kerningPairs;
}

// 6 bytes a pair.
bool KerningTable::read(FileStream& stream)
{
    int content = readContentLength(stream, 0);
    if (content < 0)
        return false;
    delete[] kerningPairs;
    kerningCount = content / 6;
    kerningPairs = kerningCount > 0 ? new KerningPair[kerningCount]() : nullptr;
    for (int i = 0; i < kerningCount; ++i) {
        kerningPairs[i].first = stream.read16();
        kerningPairs[i].second = stream.read16();
        kerningPairs[i].amount = stream.read16();
    }
    return true;
}

BitmapFont::BitmapFont() {}

// The members free their arrays in reverse order: kerning pairs, glyphs,
// page names and textures, font name. The page textures themselves belong
// to the texture cache.
BitmapFont::~BitmapFont() {}

// The file: the bytes 'B', 'M', 'F', version 2, then the blocks 1 to 5 in
// order (5, the kerning, may be missing). Each block is a type byte, a
// 32-bit size and its content; the next type byte follows the bytes read,
// never a skip by the size. Loading stops at the first thing that does not
// fit; what was read before stays.
void BitmapFont::load(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return; // the font stays as it was
    FileStream stream(file);
    if (stream.read8() != 'B' || stream.read8() != 'M' || stream.read8() != 'F' || stream.read8() != 2)
        return;
    if (stream.read8() != 1 || !info.read(stream))
        return;
    if (stream.read8() != 2 || !common.read(stream))
        return;
    if (stream.read8() != 3 || !pageTable.read(stream))
        return;
    if (stream.read8() != 4 || !glyphTable.read(stream))
        return;
    if (stream.read8() != 5)
        return;
    kerningTable.read(stream);
}
