#include "smallest_png.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace {

// One way of laying the pixels out in the file: the PNG colour type, the
// bytes of each row, and for a palette its colours and their alphas.
struct PixelLayout {
    int colourType;
    int channels;
    std::vector<unsigned char> rows; // height rows of width * channels bytes
    std::vector<png_color> palette;
    std::vector<unsigned char> paletteAlpha; // the tRNS chunk: only entries that are not opaque
};

struct Encoding {
    int filters;
    int strategy;
    int memLevel;
};

void appendToBuffer(png_structp png, png_bytep data, std::size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// libpng reports errors by a long jump back here.
bool encodeRows(png_structp png, png_infop info, std::vector<unsigned char>& out, const PixelLayout& layout,
                const Encoding& encoding, int width, int height)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_write_fn(png, &out, appendToBuffer, flushNothing);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, encoding.filters);
    png_set_compression_level(png, 9);
    png_set_compression_strategy(png, encoding.strategy);
    png_set_compression_mem_level(png, encoding.memLevel);
    // Few large IDAT chunks rather than many of 8 KB: 12 bytes less each.
    png_set_compression_buffer_size(png, 1 << 20);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, layout.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
        if (!layout.paletteAlpha.empty())
            png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
    }
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * layout.channels;
    for (int y = 0; y < height; ++y)
        png_write_row(png, layout.rows.data() + static_cast<std::size_t>(y) * rowBytes);
    png_write_end(png, info);
    return true;
}

std::vector<unsigned char> encode(const PixelLayout& layout, const Encoding& encoding, int width, int height)
{
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && encodeRows(png, info, out, layout, encoding, width, height);
    png_destroy_write_struct(&png, &info);
    if (!ok)
        out.clear();
    return out;
}

std::uint32_t pixelAt(const unsigned char* rgba, std::size_t i)
{
    const unsigned char* p = rgba + 4 * i;
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16
         | static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Every layout that gives back exactly these pixels when the game decodes
// them to RGBA (grey is copied into red, green and blue; a missing alpha
// is opaque; palette entries without an alpha are opaque).
std::vector<PixelLayout> exactLayouts(int width, int height, const unsigned char* rgba)
{
    const std::size_t count = static_cast<std::size_t>(width) * height;
    bool opaque = true, grey = true;
    std::vector<std::uint32_t> colours; // sorted, given up past 256
    bool fewColours = true;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = rgba + 4 * i;
        opaque = opaque && p[3] == 255;
        grey = grey && p[0] == p[1] && p[1] == p[2];
        if (!fewColours)
            continue;
        std::uint32_t colour = pixelAt(rgba, i);
        auto at = std::lower_bound(colours.begin(), colours.end(), colour);
        if (at == colours.end() || *at != colour)
            colours.insert(at, colour);
        fewColours = colours.size() <= 256;
    }

    std::vector<PixelLayout> layouts;
    auto keepChannels = [&](int colourType, int channels, std::initializer_list<int> picked) {
        PixelLayout layout{ colourType, channels, {}, {}, {} };
        layout.rows.reserve(count * channels);
        for (std::size_t i = 0; i < count; ++i)
            for (int c : picked)
                layout.rows.push_back(rgba[4 * i + c]);
        layouts.push_back(std::move(layout));
    };
    if (grey)
        opaque ? keepChannels(PNG_COLOR_TYPE_GRAY, 1, { 0 }) : keepChannels(PNG_COLOR_TYPE_GRAY_ALPHA, 2, { 0, 3 });
    opaque ? keepChannels(PNG_COLOR_TYPE_RGB, 3, { 0, 1, 2 }) : keepChannels(PNG_COLOR_TYPE_RGB_ALPHA, 4, { 0, 1, 2, 3 });

    if (fewColours) {
        // The colours that are not opaque first, so that the tRNS chunk
        // covers only them; within each group in order of their value.
        std::stable_sort(colours.begin(), colours.end(),
                         [](std::uint32_t a, std::uint32_t b) { return (a & 0xFF) != 255 && (b & 0xFF) == 255; });
        PixelLayout layout{ PNG_COLOR_TYPE_PALETTE, 1, {}, {}, {} };
        for (std::uint32_t c : colours) {
            layout.palette.push_back(png_color{ static_cast<png_byte>(c >> 24), static_cast<png_byte>(c >> 16),
                                                static_cast<png_byte>(c >> 8) });
            if ((c & 0xFF) != 255)
                layout.paletteAlpha.push_back(static_cast<unsigned char>(c));
        }
        layout.rows.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            auto at = std::find(colours.begin(), colours.end(), pixelAt(rgba, i));
            layout.rows.push_back(static_cast<unsigned char>(at - colours.begin()));
        }
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

} // namespace

bool writeSmallestPng(const std::string& path, int width, int height, const unsigned char* rgba)
{
    static const int filterChoices[] = { PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                                         PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS };
    static const int strategies[] = { Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE };
    std::vector<unsigned char> best;
    for (const PixelLayout& layout : exactLayouts(width, height, rgba))
        for (int filters : filterChoices)
            for (int strategy : strategies)
                for (int memLevel : { 8, 9 }) {
                    std::vector<unsigned char> file = encode(layout, Encoding{ filters, strategy, memLevel }, width, height);
                    // Ties keep the first found, so the choice never depends on chance.
                    if (!file.empty() && (best.empty() || file.size() < best.size()))
                        best = std::move(file);
                }
    if (best.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(best.data(), 1, best.size(), file) == best.size();
    return std::fclose(file) == 0 && written;
}
