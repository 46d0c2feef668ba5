/*
 * Builds PNG files byte by byte for tests. pngBytes packs a PngLayout's samples into rows with
 * putRows, running it once per Adam7 pass when interlaced, and wraps the rows in uncompressed
 * deflate blocks with storedZlib. It then frames the signature, IHDR, optional PLTE and tRNS, IDAT
 * and IEND with putChunk, whose length and CRC fields come from put32 and crc32. writePng unpacks
 * 32-bit RGBA words into such a layout, and writeBytes puts any byte vector on disk, reporting
 * failures on stderr.
 */
#include "png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Bitwise CRC-32 as PNG chunks use it; inverting on entry and exit means a previous result passed
// as crc continues the same checksum over more data.
static std::uint32_t crc32(const unsigned char* data, std::size_t n, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // Per bit: shift right and XOR in the polynomial only when the bit shifted out was 1; 0u -
        // (crc & 1) is all ones or all zeros, so no branch is needed.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Big-endian, as every PNG length, dimension and CRC field is.
static void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

static void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    // The length counts the data only, not the type or the CRC.
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers type and data but not the length, so both are gathered in body to be summed
    // in one pass.
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
}

// Grey (0), palette (3) and any unknown colour type get one sample per pixel.
int pngChannels(int colourType)
{
    switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// Appends the rows of the sub-image of pixels (x0 + i * dx, y0 + j * dy),
// each row a filter byte 0 and its samples packed high bits first.
static void putRows(std::vector<unsigned char>& raw, const PngLayout& l, int x0, int y0, int dx, int dy)
{
    // samples must hold width x height x channels values; they are indexed without bounds checks.
    int channels = pngChannels(l.colourType);
    for (int y = y0; y < l.height; y += dy) {
        if (x0 >= l.width)
            return; // an empty pass has no rows at all
        // Filter type 0 leaves the row's bytes as the samples themselves.
        raw.push_back(0);
        // held and bits restart on each row, so rows never share a byte; at depth 1 a 9-pixel row
        // takes two bytes, the second holding one bit.
        unsigned bits = 0, held = 0;
        for (int x = x0; x < l.width; x += dx)
            for (int c = 0; c < channels; ++c) {
                std::uint16_t v = l.samples[(static_cast<std::size_t>(y) * l.width + x) * channels + c];
                // 16-bit samples go out whole, high byte first, with no packing.
                if (l.bitDepth == 16) {
                    raw.push_back(static_cast<unsigned char>(v >> 8));
                    raw.push_back(static_cast<unsigned char>(v));
                    continue;
                }
                // The mask keeps a sample to its depth; older bits rise out of the top of held,
                // which is harmless since only the pending low bits are emitted.
                held = held << l.bitDepth | (v & ((1u << l.bitDepth) - 1));
                bits += l.bitDepth;
                // Emits the 8 bits just above those still pending; at depth 2, after four samples
                // bits reaches 8, drops to 0, and held's low byte goes out.
                while (bits >= 8) {
                    bits -= 8;
                    raw.push_back(static_cast<unsigned char>(held >> bits));
                }
            }
        // A partial last byte is padded with zero bits on the right, keeping samples high bits
        // first.
        if (bits > 0)
            raw.push_back(static_cast<unsigned char>(held << (8 - bits)));
    }
}

// The raw bytes as a zlib stream of stored (uncompressed) blocks.
static std::vector<unsigned char> storedZlib(const std::vector<unsigned char>& raw)
{
    // The two-byte zlib header; the stored blocks and a big-endian Adler-32 trailer follow.
    std::vector<unsigned char> zlib = {0x78, 0x01};
    std::size_t done = 0;
    // A do-while, so empty input still gets one final block of length 0.
    do {
        // A stored block holds at most 65535 bytes: 70000 raw bytes make a block of 65535 and a
        // final one of 4465.
        std::size_t n = raw.size() - done < 65535 ? raw.size() - done : 65535;
        zlib.push_back(done + n == raw.size() ? 1 : 0); // stored block, final flag
        // LEN little-endian, followed by its ones' complement NLEN.
        zlib.push_back(static_cast<unsigned char>(n));
        zlib.push_back(static_cast<unsigned char>(n >> 8));
        zlib.push_back(static_cast<unsigned char>(~n));
        zlib.push_back(static_cast<unsigned char>(~n >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<long>(done), raw.begin() + static_cast<long>(done + n));
        done += n;
    } while (done < raw.size());
    // Adler-32 over the raw bytes, not the block headers: a sums the bytes and b sums the running
    // a, both modulo 65521.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(zlib, b << 16 | a);
    return zlib;
}

std::vector<unsigned char> pngBytes(const PngLayout& l)
{
    std::vector<unsigned char> raw;
    if (l.interlaced) {
        // Adam7: the seven passes' starts and steps.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        // Passes go out in order into the one stream; a pass whose start lies past the width or
        // height adds nothing, not even a filter byte.
        for (const auto& p : passes)
            putRows(raw, l, p[0], p[1], p[2], p[3]);
    } else {
        // Without interlacing the whole picture is one sub-image stepping by 1.
        putRows(raw, l, 0, 0, 1, 1);
    }

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(l.width));
    put32(header, static_cast<std::uint32_t>(l.height));
    header.push_back(static_cast<unsigned char>(l.bitDepth));
    header.push_back(static_cast<unsigned char>(l.colourType));
    // Compression method 0, filter method 0, then the interlace flag.
    header.insert(header.end(), {0, 0, static_cast<unsigned char>(l.interlaced ? 1 : 0)});
    putChunk(png, "IHDR", header);
    if (!l.palette.empty()) {
        std::vector<unsigned char> entries;
        // Palette words R | G << 8 | B << 16 go out as R, G, B by shifting 0, 8 and 16.
        for (std::uint32_t rgb : l.palette)
            for (int c = 0; c < 3; ++c)
                entries.push_back(static_cast<unsigned char>(rgb >> (8 * c)));
        putChunk(png, "PLTE", entries);
    }
    // tRNS is placed after PLTE and before IDAT, the order the chunks take in the file.
    if (!l.trns.empty())
        putChunk(png, "tRNS", l.trns);
    // All image data goes in a single IDAT chunk.
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels)
{
    // 8-bit RGBA, not interlaced, no palette or tRNS; the samples are filled below.
    PngLayout layout = {width, height, 6, 8, false, {}, {}, {}};
    // Each word unpacks low byte first into R, G, B, A, the file's RGBA order.
    for (std::uint32_t p : pixels)
        for (int c = 0; c < 4; ++c)
            layout.samples.push_back(static_cast<std::uint16_t>(p >> (8 * c) & 0xFF));
    return writeBytes(path, pngBytes(layout));
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // A fixture that is not there tests nothing: say which file and why, so
    // that the caller's failure points at the disk and not at the game.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // An empty vector writes nothing and succeeds unless closing fails.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // errno is taken now because fclose may change it.
    int writeError = ok ? 0 : errno;
    // A close failure counts only when the write went well, so the reason reported is the first
    // one.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (!ok)
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(writeError));
    return ok;
}
