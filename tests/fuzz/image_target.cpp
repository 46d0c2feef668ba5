// Image files of any content through the real upload: the chunk walk,
// libpng's decode into RGBA words, transparent pixels cleared, level 0 and
// every reduced level uploaded into one texture of a live GL context.
// uploadImage is called directly: loadTexture would return the texture of
// the first input for the same path and upload nothing more.
//
// Before writing the file, the CRC of every whole PNG chunk is set right,
// so that mutated sizes, colour types, palettes, tRNS chunks and pixel
// data get past libpng's checksums and reach its transformations and the
// mipmaps; files cut short stay cut short.

#include "fuzz_harness.h"

#include "render/texture_cache.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

static GLuint texture = 0;

static std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

static void fixPngChunkCrcs(std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) != 0)
        return;
    std::size_t at = 8;
    while (bytes.size() - at >= 12) {
        std::size_t length = static_cast<std::size_t>(bytes[at]) << 24 | static_cast<std::size_t>(bytes[at + 1]) << 16
                           | static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12)
            return;
        std::uint32_t crc = crc32(&bytes[at + 4], length + 4);
        std::uint8_t* out = &bytes[at + 8 + length];
        out[0] = static_cast<std::uint8_t>(crc >> 24);
        out[1] = static_cast<std::uint8_t>(crc >> 16);
        out[2] = static_cast<std::uint8_t>(crc >> 8);
        out[3] = static_cast<std::uint8_t>(crc);
        at += 12 + length;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    openFuzzWindow();
    glGenTextures(1, &texture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzInputPath("input.img");
    std::vector<std::uint8_t> bytes(data, data + size);
    fixPngChunkCrcs(bytes);
    writeFuzzInput(path, bytes.data(), bytes.size());
    glBindTexture(GL_TEXTURE_2D, texture);
    uploadImage(path.c_str(), 1);
    glFinish();
    return 0;
}
