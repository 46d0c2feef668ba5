// Loading a font file of 1 MiB, whatever it holds, must take well under a
// second: the page table, the glyphs and the kerning cost time in
// proportion to their size, and only the pages some glyph is on are
// loaded. Each file here is 1 MiB and stresses one part. The texture cache
// holds the game's fourteen pictures first, as when the game loads its
// font. Run from the project root (the pages are looked up in data/),
// under a display.

#include "bench_window.h"
#include "render/bitmap_font.h"
#include "render/texture_cache.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

const std::size_t fileBytes = 1u << 20;

struct Bytes {
    std::vector<unsigned char> b;
    Bytes& u8(int v) { b.push_back(static_cast<unsigned char>(v)); return *this; }
    Bytes& u16(int v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::size_t v) { return u16(static_cast<int>(v)).u16(static_cast<int>(v >> 16)); }
    Bytes& name(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return u8(0); }
};

// The header, the info and the common block of a font with pages of 256 x 256.
Bytes fontStart()
{
    Bytes f;
    f.u8('B').u8('M').u8('F').u8(2);
    f.u8(1).u32(4 + 14 + 2).u16(24);
    for (int i = 0; i < 12; ++i)
        f.u8(0);
    f.name("x");
    f.u8(2).u32(4 + 11).u16(24).u16(20).u16(256).u16(256).u16(1).u8(0);
    return f;
}

// Every name takes the bytes of the first one and its NUL.
void pageBlock(Bytes& f, const std::vector<std::string>& names)
{
    std::size_t width = names[0].size() + 1;
    f.u8(3).u32(4 + width * names.size());
    for (const std::string& n : names) {
        std::size_t end = f.b.size() + width;
        f.b.insert(f.b.end(), n.begin(), n.end());
        f.b.resize(end, 0);
    }
}

void glyphBlock(Bytes& f, std::size_t count, int pages)
{
    f.u8(4).u32(4 + 18 * count);
    for (std::size_t i = 0; i < count; ++i)
        f.u16(static_cast<int>(32 + i % 96)).u16(0).u16(0).u16(10).u16(12).u16(0).u16(0).u16(11)
            .u8(static_cast<int>(i % static_cast<std::size_t>(pages))).u8(15);
}

// 128 pages, each a spelling of one of the files of data/ (the pictures,
// the font, its page, anything else there), glyphs on all of them.
std::vector<std::string> spellingsOfDataFiles(int count)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("data"))
        files.push_back(entry.path().filename().string());
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string n = i % 2 ? ".//" : "";
        for (int k = 0; k < i / 2; ++k)
            n += "./";
        names.push_back(n + files[static_cast<std::size_t>(i) % files.size()]);
    }
    return names;
}

// The page table fills the file with copies of one name; one glyph, on
// page 0.
Bytes pagesFilledWith(const std::string& name)
{
    Bytes f = fontStart();
    std::size_t left = fileBytes - f.b.size() - 5 - (5 + 18) - 5;
    pageBlock(f, std::vector<std::string>(left / (name.size() + 1), name));
    glyphBlock(f, 1, 1);
    f.u8(5).u32(4);
    return f;
}

Bytes glyphsOn128Pages()
{
    Bytes f = fontStart();
    // All names take the first one's bytes: a long one goes first.
    std::vector<std::string> names(spellingsOfDataFiles(128));
    std::swap(names.front(), names.back());
    for (std::string& n : names)
        if (n.size() > names.front().size())
            n = names.front();
    pageBlock(f, names);
    glyphBlock(f, (fileBytes - f.b.size() - 5 - 5) / 18, 128);
    f.u8(5).u32(4);
    return f;
}

Bytes kerningPairs()
{
    Bytes f = fontStart();
    pageBlock(f, {"vera24_0.png"});
    glyphBlock(f, 96, 1);
    std::size_t count = (fileBytes - f.b.size() - 5) / 6;
    f.u8(5).u32(4 + 6 * count);
    for (std::size_t i = 0; i < count; ++i)
        f.u16(static_cast<int>(i % 96)).u16(static_cast<int>(i / 96)).u16(-1);
    return f;
}

Bytes longFontName()
{
    Bytes f;
    f.u8('B').u8('M').u8('F').u8(2);
    std::size_t nameBytes = fileBytes - f.b.size() - 5 - 14;
    f.u8(1).u32(4 + 14 + nameBytes).u16(24);
    for (int i = 0; i < 12; ++i)
        f.u8(0);
    f.b.resize(fileBytes - 1, 'n');
    f.u8(0);
    return f;
}

// The fourteen pictures the game loads before its font.
int loadGamePictures()
{
    for (const char* name : {"board", "cardback", "card1", "card2", "card3", "card4", "card5", "card6",
                             "arrow", "car", "circle", "novalid", "logo", "smoke"})
        loadTexture(("data/" + std::string(name) + ".png").c_str(), 1);
    return textureCache.count;
}

// Forgets the pictures after the first `keep` of the texture cache, so
// that every load decodes its pages again.
void forgetTexturesAfter(int keep)
{
    for (int i = keep; i < textureCache.count; ++i) {
        GLuint name = textureCache.entries[i].textureName;
        glDeleteTextures(1, &name);
        std::free(textureCache.entries[i].path);
    }
    textureCache.count = keep;
}

void loadFont(benchmark::State& state, const std::function<Bytes()>& make)
{
    Bytes font = make();
    // A file of this run's own in TMPDIR: two runs side by side never
    // write each other's font.
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vantrel-font-bench.XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd == -1) {
        state.SkipWithError(("cannot make a font file like " + name).c_str());
        return;
    }
    const std::string path = name;
    std::FILE* out = fdopen(fd, "wb");
    bool written = false;
    if (out != nullptr) {
        written = std::fwrite(font.b.data(), 1, font.b.size(), out) == font.b.size();
        written = std::fclose(out) == 0 && written;
    } else {
        close(fd);
    }
    if (!written) {
        std::remove(path.c_str());
        state.SkipWithError(("cannot write the font file " + path).c_str());
        return;
    }
    static const int gamePictures = loadGamePictures();
    for (auto _ : state) {
        {
            BitmapFont f;
            f.load(path.c_str());
            benchmark::DoNotOptimize(f.pageTable.pageCount);
            state.counters["pages"] = f.pageTable.pageCount;
            state.counters["glyphs"] = f.glyphTable.glyphCount;
            state.counters["loaded"] = textureCache.count - gamePictures;
        }
        state.PauseTiming();
        forgetTexturesAfter(gamePictures);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(font.b.size()));
    std::remove(path.c_str());
}

} // namespace

BENCHMARK_CAPTURE(loadFont, pageTableOfOneCharacterNames, [] { return pagesFilledWith("a"); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadFont, pageTableOfTheRealPage, [] { return pagesFilledWith("vera24_0.png"); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadFont, glyphsOn128Pages, glyphsOn128Pages)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadFont, kerningPairs, kerningPairs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadFont, fontName, longFontName)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarksInAWindow(argc, argv);
}
