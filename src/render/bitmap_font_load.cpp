#include "render/bitmap_font.h"

#include "render/file_stream.h"
#include "render/regular_file.h"
#include "render/texture_cache.h"

#include <cstdio>
#include <cstring>
#include <new>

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
    fontName = new (std::nothrow) char[nameBytes + 1];
    if (fontName == nullptr)
        return false;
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
// name plus its NUL. Only the names are read here: which pictures to load
// is known once the glyphs are (see loadUsedPages).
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
    pageNames = new (std::nothrow) char*[count]();
    pageTextures = new (std::nothrow) unsigned[count]();
    if (pageNames == nullptr || pageTextures == nullptr) {
        releasePages(*this);
        return false;
    }
    pageCount = count;
    for (int i = 0; i < count; ++i) {
        pageNames[i] = new (std::nothrow) char[nameBytes];
        if (pageNames[i] == nullptr) {
            releasePages(*this);
            return false;
        }
        stream.readBlock(pageNames[i], static_cast<unsigned>(nameBytes));
        pageNames[i][nameBytes - 1] = 0;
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
    glyphs = glyphCount > 0 ? new (std::nothrow) Glyph[glyphCount]() : nullptr;
    if (glyphCount > 0 && glyphs == nullptr) {
        glyphCount = 0;
        return false;
    }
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
    kerningPairs = kerningCount > 0 ? new (std::nothrow) KerningPair[kerningCount]() : nullptr;
    if (kerningCount > 0 && kerningPairs == nullptr) {
        kerningCount = 0;
        return false;
    }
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

// Builds the path of a page, "data/" and the name, or tells why the name
// may not be used: it must be a plain relative name of a file inside
// data/, and short enough for the 256 bytes the game allows a path. The
// name's empty and "." parts are left out, so that every spelling of one
// file is one picture to the texture cache.
static const char* pagePath(const char* name, char (&path)[256])
{
    if (name[0] == 0)
        return "is empty";
    if (name[0] == '/')
        return "is an absolute path";
    if (std::strchr(name, '\\') != nullptr)
        return "holds a backslash";
    if (std::strchr(name, ':') != nullptr)
        return "holds a colon (a drive name on some systems)";
    if (std::strlen(name) > 250)
        return "is too long for a path";
    std::size_t n = 4;
    std::memcpy(path, "data", n);
    for (const char* part = name; *part != 0;) {
        std::size_t length = std::strcspn(part, "/");
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return "leads out of data/ with ..";
        if (length > 1 || (length == 1 && part[0] != '.')) {
            path[n++] = '/';
            std::memcpy(path + n, part, length);
            n += length;
        }
        part += length;
        if (*part == '/')
            ++part;
    }
    path[n] = 0;
    if (n == 4)
        return "names no file";
    return nullptr;
}

// The refusal, on one line: the font file, the page and why. The name is
// shown short and with its unprintable bytes as '?'.
static void reportPage(const char* fontPath, int page, const char* name, const char* fault)
{
    char shown[64];
    std::size_t n = 0;
    for (; name[n] != 0 && n < sizeof shown - 4; ++n)
        shown[n] = (name[n] >= 0x20 && name[n] < 0x7F) ? name[n] : '?';
    if (name[n] != 0)
        for (int k = 0; k < 3; ++k)
            shown[n++] = '.';
    shown[n] = 0;
    std::fprintf(stderr, "%s: page %d \"%s\" %s; its glyphs are not drawn\n", fontPath, page, shown, fault);
}

// Loads the picture of every page that some glyph is on, each once; the
// other pages stay 0 and cost nothing. A page whose name is refused, or
// which is not a regular file in data/, stays 0 as well, and its glyphs
// draw nothing.
static void loadUsedPages(const char* fontPath, PageTable& pages, const GlyphTable& glyphs)
{
    if (pages.pageCount == 0 || glyphs.glyphCount == 0)
        return;
    unsigned char* tried = new (std::nothrow) unsigned char[pages.pageCount]();
    if (tried == nullptr)
        return;
    for (int g = 0; g < glyphs.glyphCount; ++g) {
        int page = glyphs.glyphs[g].page;
        if (page < 0 || page >= pages.pageCount || tried[page])
            continue;
        tried[page] = 1;
        const char* name = pages.pageNames[page];
        char path[256];
        const char* fault = pagePath(name, path);
        if (fault == nullptr && !isRegularFile(path))
            fault = "is not a regular file in data/";
        if (fault != nullptr)
            reportPage(fontPath, page, name, fault);
        else
            pages.pageTextures[page] = loadTexture(path, 1);
    }
    delete[] tried;
}

// The file: the bytes 'B', 'M', 'F', version 2, then the blocks 1 to 5 in
// order (5, the kerning, may be missing). Each block is a type byte, a
// 32-bit size and its content; the next type byte follows the bytes read,
// never a skip by the size. Reading stops at the first thing that does not
// fit; what was read before stays.
static void readBlocks(BitmapFont& font, FileStream& stream)
{
    if (stream.read8() != 'B' || stream.read8() != 'M' || stream.read8() != 'F' || stream.read8() != 2)
        return;
    if (stream.read8() != 1 || !font.info.read(stream))
        return;
    if (stream.read8() != 2 || !font.common.read(stream))
        return;
    if (stream.read8() != 3 || !font.pageTable.read(stream))
        return;
    if (stream.read8() != 4 || !font.glyphTable.read(stream))
        return;
    if (stream.read8() != 5)
        return;
    font.kerningTable.read(stream);
}

void BitmapFont::load(const char* path)
{
    std::FILE* file = openRegularFile(path);
    if (file == nullptr)
        return; // the font stays as it was
    {
        FileStream stream(file);
        readBlocks(*this, stream);
    }
    loadUsedPages(path, pageTable, glyphTable);
}
