// Writes one broken variant of the game's data folder: the folder given is
// a full copy of data/, and the named case changes it in place. Each case
// breaks one thing (or one kind of thing in several files), so that a
// crash or a sanitizer report points at what caused it.
//
//   bad_data_cases --list          the case names, one a line
//   bad_data_cases CASE DATA_DIR   apply CASE to the copy in DATA_DIR
#include "png_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const pictureNames[] = {
    "board.png", "cardback.png", "card1.png", "card2.png", "card3.png", "card4.png", "card5.png",
    "card6.png", "arrow.png", "car.png", "circle.png", "novalid.png", "logo.png", "smoke.png",
};
const char* const fontName = "vera24.fnt";
const char* const fontPageName = "vera24_0.png";

using Bytes = std::vector<unsigned char>;

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A case that could not make its broken file would test the intact one:
// stop with a failure (writeBytes has named the path and the reason), and
// bad_data.sh counts the case as failed.
void put(const std::string& path, const Bytes& bytes)
{
    if (!writeBytes(path, bytes))
        std::exit(1);
}

void removeFile(const std::string& path)
{
    if (std::remove(path.c_str()) != 0) {
        std::fprintf(stderr, "cannot remove %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(1);
    }
}

void cutTo(const std::string& path, std::size_t length)
{
    Bytes bytes = readFile(path);
    bytes.resize(length < bytes.size() ? length : bytes.size());
    put(path, bytes);
}

// A picture of one colour with a transparent corner.
void putPicture(const std::string& path, int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xFF3366CCu);
    pixels[0] = 0x00FFFFFFu;
    if (!writePng(path, width, height, pixels))
        std::exit(1);
}

// The font file as its header and blocks, so that one block can be changed
// and the file put together again.
struct FontBlock {
    int type;
    std::int32_t size; // as written in the file: content length + 4
    Bytes content;
};

struct FontFile {
    Bytes header;
    std::vector<FontBlock> blocks;
};

std::int32_t read32(const Bytes& b, std::size_t at)
{
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void write32(Bytes& b, std::int32_t v)
{
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * k)));
}

FontFile parseFont(const Bytes& bytes)
{
    // The intact font to break: without it there is no case to make.
    if (bytes.size() < 4) {
        std::fprintf(stderr, "no font file to break (%zu bytes)\n", bytes.size());
        std::exit(1);
    }
    FontFile font;
    font.header.assign(bytes.begin(), bytes.begin() + 4);
    std::size_t at = 4;
    while (at + 5 <= bytes.size()) {
        FontBlock block;
        block.type = bytes[at];
        block.size = read32(bytes, at + 1);
        std::size_t end = at + 5 + static_cast<std::size_t>(block.size - 4);
        block.content.assign(bytes.begin() + static_cast<long>(at + 5), bytes.begin() + static_cast<long>(end));
        font.blocks.push_back(block);
        at = end;
    }
    return font;
}

Bytes serialise(const FontFile& font)
{
    Bytes out = font.header;
    for (const FontBlock& block : font.blocks) {
        out.push_back(static_cast<unsigned char>(block.type));
        write32(out, block.size);
        out.insert(out.end(), block.content.begin(), block.content.end());
    }
    return out;
}

FontBlock& blockOfType(FontFile& font, int type)
{
    for (FontBlock& block : font.blocks)
        if (block.type == type)
            return block;
    std::fprintf(stderr, "the font has no block %d\n", type);
    std::exit(1);
}

// Offset in the file of the first content byte of block `type`.
std::size_t contentOffset(const FontFile& font, int type)
{
    std::size_t at = font.header.size();
    for (const FontBlock& block : font.blocks) {
        if (block.type == type)
            return at + 5;
        at += 5 + block.content.size();
    }
    return at;
}

template <typename Change>
void changeFont(const std::string& dir, Change change)
{
    std::string path = dir + "/" + fontName;
    FontFile font = parseFont(readFile(path));
    change(font);
    put(path, serialise(font));
}

void cutFontInsideBlock(const std::string& dir, int type)
{
    std::string path = dir + "/" + fontName;
    FontFile font = parseFont(readFile(path));
    cutTo(path, contentOffset(font, type) + blockOfType(font, type).content.size() / 2);
}

void setBlockSize(const std::string& dir, int type, std::int32_t size)
{
    changeFont(dir, [&](FontFile& font) { blockOfType(font, type).size = size; });
}

// The page table as `count` copies of one name (each with its NUL).
void setPageNames(const std::string& dir, const std::string& name, std::size_t count)
{
    changeFont(dir, [&](FontFile& font) {
        FontBlock& pages = blockOfType(font, 3);
        pages.content.clear();
        for (std::size_t i = 0; i < count; ++i) {
            pages.content.insert(pages.content.end(), name.begin(), name.end());
            pages.content.push_back(0);
        }
        pages.size = static_cast<std::int32_t>(pages.content.size() + 4);
    });
}

// Puts something that is not a regular file where a file was.
void replaceWithFifo(const std::string& path)
{
    removeFile(path);
    if (mkfifo(path.c_str(), 0644) != 0) {
        std::fprintf(stderr, "cannot make the FIFO %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(1);
    }
}

void replaceWithFolder(const std::string& path)
{
    removeFile(path);
    if (mkdir(path.c_str(), 0755) != 0) {
        std::fprintf(stderr, "cannot make the folder %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(1);
    }
}

struct BadDataCase {
    std::string name;
    void (*apply)(const std::string& dir);
};

#define EACH_PICTURE(action) \
    [](const std::string& dir) { for (const char* name : pictureNames) { std::string path = dir + "/" + name; action; } }

const BadDataCase cases[] = {
    {"pictures-missing", EACH_PICTURE(removeFile(path))},
    {"pictures-empty", EACH_PICTURE(put(path, {}))},
    {"pictures-cut-in-header", EACH_PICTURE(cutTo(path, 30))},
    {"board-cut-in-half", [](const std::string& dir) {
         std::string path = dir + "/board.png";
         cutTo(path, readFile(path).size() / 2);
     }},
    {"pictures-not-images", EACH_PICTURE(put(path, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'}))},
    {"board-png-signature-then-noise", [](const std::string& dir) {
         Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
         std::uint32_t state = 7;
         for (int i = 0; i < 4096; ++i) {
             state = state * 1664525u + 1013904223u;
             bytes.push_back(static_cast<unsigned char>(state >> 24));
         }
         put(dir + "/board.png", bytes);
     }},
    {"pictures-1x300", EACH_PICTURE(putPicture(path, 1, 300))},
    {"pictures-300x1", EACH_PICTURE(putPicture(path, 300, 1))},
    {"board-4096x4096", [](const std::string& dir) { putPicture(dir + "/board.png", 4096, 4096); }},
    {"font-missing", [](const std::string& dir) { removeFile(dir + "/" + fontName); }},
    {"font-empty", [](const std::string& dir) { put(dir + "/" + fontName, {}); }},
    {"font-page-missing", [](const std::string& dir) { removeFile(dir + "/" + fontPageName); }},
    {"font-cut-in-header", [](const std::string& dir) { cutTo(dir + "/" + fontName, 2); }},
    {"font-cut-in-block-1", [](const std::string& dir) { cutFontInsideBlock(dir, 1); }},
    {"font-cut-in-block-2", [](const std::string& dir) { cutFontInsideBlock(dir, 2); }},
    {"font-cut-in-block-3", [](const std::string& dir) { cutFontInsideBlock(dir, 3); }},
    {"font-cut-in-block-4", [](const std::string& dir) { cutFontInsideBlock(dir, 4); }},
    {"font-cut-in-block-5", [](const std::string& dir) { cutFontInsideBlock(dir, 5); }},
    {"font-negative-size-block-1", [](const std::string& dir) { setBlockSize(dir, 1, -1); }},
    {"font-negative-size-block-2", [](const std::string& dir) { setBlockSize(dir, 2, INT_MIN); }},
    {"font-negative-size-block-3", [](const std::string& dir) { setBlockSize(dir, 3, -1); }},
    {"font-negative-size-block-4", [](const std::string& dir) { setBlockSize(dir, 4, -18); }},
    {"font-negative-size-block-5", [](const std::string& dir) { setBlockSize(dir, 5, INT_MIN); }},
    {"font-huge-size-block-1", [](const std::string& dir) { setBlockSize(dir, 1, INT_MAX); }},
    {"font-huge-size-block-2", [](const std::string& dir) { setBlockSize(dir, 2, INT_MAX); }},
    {"font-huge-size-block-3", [](const std::string& dir) { setBlockSize(dir, 3, INT_MAX); }},
    {"font-huge-size-block-4", [](const std::string& dir) { setBlockSize(dir, 4, INT_MAX); }},
    {"font-huge-size-block-5", [](const std::string& dir) { setBlockSize(dir, 5, INT_MAX); }},
    {"font-page-name-300-characters", [](const std::string& dir) {
         changeFont(dir, [](FontFile& font) {
             FontBlock& pages = blockOfType(font, 3);
             pages.content.assign(300, 'p');
             pages.content.push_back(0);
             pages.size = static_cast<std::int32_t>(pages.content.size() + 4);
         });
     }},
    // The page byte is read as a signed 8-bit number: 200 comes back as -56,
    // so every other glyph gets page 100 to try the far side as well.
    {"font-glyphs-on-page-200", [](const std::string& dir) {
         changeFont(dir, [](FontFile& font) {
             FontBlock& chars = blockOfType(font, 4);
             for (std::size_t at = 16, n = 0; at < chars.content.size(); at += 18, ++n)
                 chars.content[at] = n % 2 == 0 ? 200 : 100;
         });
     }},
    // Page names that lead out of data/ (each reaches the real page, so a
    // loader that followed them would find a picture), or name nothing.
    {"font-page-name-parent", [](const std::string& dir) { setPageNames(dir, std::string("../data/") + fontPageName, 1); }},
    {"font-page-name-absolute", [](const std::string& dir) { setPageNames(dir, dir + "/" + fontPageName, 1); }},
    {"font-page-name-backslash", [](const std::string& dir) { setPageNames(dir, std::string("..\\data\\") + fontPageName, 1); }},
    {"font-page-name-empty", [](const std::string& dir) { setPageNames(dir, "", 1); }},
    {"font-page-fifo", [](const std::string& dir) { replaceWithFifo(dir + "/" + fontPageName); }},
    {"font-page-folder", [](const std::string& dir) { replaceWithFolder(dir + "/" + fontPageName); }},
    {"font-fifo", [](const std::string& dir) { replaceWithFifo(dir + "/" + fontName); }},
    {"picture-folder", [](const std::string& dir) { replaceWithFolder(dir + "/board.png"); }},
    {"picture-fifo", [](const std::string& dir) { replaceWithFifo(dir + "/board.png"); }},
    // 1 MiB of page names, every one the real page: only the one the
    // glyphs are on is loaded.
    {"font-page-table-1MiB", [](const std::string& dir) {
         setPageNames(dir, fontPageName, (1u << 20) / (std::strlen(fontPageName) + 1));
     }},
    {"font-no-glyphs", [](const std::string& dir) {
         changeFont(dir, [](FontFile& font) {
             FontBlock& chars = blockOfType(font, 4);
             chars.content.clear();
             chars.size = 4;
         });
     }},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const BadDataCase& c : cases)
            std::printf("%s\n", c.name.c_str());
        return 0;
    }
    if (argc == 3)
        for (const BadDataCase& c : cases)
            if (c.name == argv[1]) {
                c.apply(argv[2]);
                return 0;
            }
    std::fprintf(stderr, "usage: %s --list | CASE DATA_DIR\n", argv[0]);
    return 2;
}
