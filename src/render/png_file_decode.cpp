#include "render/png_file_decode.h"

#include "render/regular_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void setFailure(DecodedPicture& picture, const char* text)
{
    std::snprintf(picture.failure, sizeof picture.failure, "%s", text);
}

// Null when the file holds the PNG signature and a whole run of chunks
// ending with IEND, else why not; the CRCs are left to libpng. A chunk is
// a 4-byte big-endian data length (at most 2^31 - 1), a 4-byte type, the
// data and a 4-byte CRC. Leaves the position at the start of the file.
const char* checkWholePngChunks(std::FILE* file)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::fseek(file, 0, SEEK_END) != 0)
        return "the file cannot be read";
    long end = std::ftell(file);
    unsigned char header[8];
    if (end < 8 || std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 8, 1, file) != 1
        || std::memcmp(header, signature, 8) != 0)
        return "no PNG signature";
    const char* failure = "cut short";
    long position = 8;
    if (position == end)
        failure = "no IEND chunk";
    while (end - position >= 12 && std::fseek(file, position, SEEK_SET) == 0 && std::fread(header, 8, 1, file) == 1) {
        unsigned long length = static_cast<unsigned long>(header[0]) << 24 | static_cast<unsigned long>(header[1]) << 16
                             | static_cast<unsigned long>(header[2]) << 8 | header[3];
        if (length > 0x7FFFFFFFul || length > static_cast<unsigned long>(end - position - 12))
            break;
        position += 12 + static_cast<long>(length);
        if (std::memcmp(header + 4, "IEND", 4) == 0) {
            failure = nullptr;
            break;
        }
        if (position == end)
            failure = "no IEND chunk";
    }
    std::rewind(file);
    return failure;
}

// Everything one decode holds, kept outside the function that calls
// setjmp so that none of it is lost when libpng jumps back.
struct PngRead {
    std::FILE* file;
    png_structp png;
    png_infop info;
    std::uint32_t* pixels;
    png_bytep* rows;
    DecodedPicture* picture;
};

// libpng's errors end the decode with their text as the reason; its
// warnings (damaged ancillary chunks, stray bytes after the image) are of
// no use to a player and go nowhere.
void onPngError(png_structp png, png_const_charp message)
{
    PngRead* read = static_cast<PngRead*>(png_get_error_ptr(png));
    setFailure(*read->picture, message != nullptr ? message : "unknown error");
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Our own reads, not png_init_io: a FILE* handed to a libpng built
// against another C runtime (Windows) would not work.
void readFromFile(png_structp png, png_bytep data, std::size_t length)
{
    PngRead* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, read->file) != length)
        png_error(png, "the file ends too soon");
}

// The libpng part of the decode. Returns 1 with read->pixels filled.
int decodeWithLibpng(PngRead* read)
{
    if (setjmp(png_jmpbuf(read->png)))
        return 0;
    png_structp png = read->png;
    png_infop info = read->info;
    png_set_read_fn(png, read, readFromFile);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width > static_cast<png_uint_32>(largestPictureSide) || height > static_cast<png_uint_32>(largestPictureSide)
        || static_cast<long long>(width) * height > largestPicturePixels) {
        char text[96];
        std::snprintf(text, sizeof text, "%lu x %lu pixels is too large", static_cast<unsigned long>(width),
                      static_cast<unsigned long>(height));
        png_error(png, text);
    }

    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // libpng compares the key with the samples before it reduces them, so
    // a 16-bit key matches on all 16 bits.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png); // the high byte of each sample
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER); // only where there is no alpha yet
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != 4 * static_cast<std::size_t>(width) || png_get_bit_depth(png, info) != 8
        || png_get_channels(png, info) != 4)
        png_error(png, "a pixel layout libpng cannot give as RGBA");

    read->pixels = static_cast<std::uint32_t*>(std::malloc(4 * static_cast<std::size_t>(width) * height));
    read->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (read->pixels == nullptr || read->rows == nullptr)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        read->rows[y] = reinterpret_cast<png_bytep>(read->pixels + static_cast<std::size_t>(y) * width);
    png_read_image(png, read->rows);
    // The rest of the file: chunks after the image, and IEND's checksum.
    png_read_end(png, nullptr);

    read->picture->width = static_cast<int>(width);
    read->picture->height = static_cast<int>(height);
    return 1;
}

} // namespace

int decodePngFile(const char* path, DecodedPicture& picture)
{
    picture.pixels = nullptr;
    picture.width = 0;
    picture.height = 0;
    picture.failure[0] = '\0';

    PngRead read = {};
    read.picture = &picture;
    // Only a regular file: a FIFO or a device in data/ must not hold up
    // the game.
    const char* openFailure = nullptr;
    read.file = openRegularFile(path, &openFailure);
    if (read.file == nullptr) {
        setFailure(picture, openFailure);
        return 0;
    }
    int decoded = 0;
    if (const char* failure = checkWholePngChunks(read.file)) {
        setFailure(picture, failure);
    } else {
        read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onPngError, onPngWarning);
        read.info = read.png != nullptr ? png_create_info_struct(read.png) : nullptr;
        if (read.info == nullptr)
            setFailure(picture, "out of memory");
        else
            decoded = decodeWithLibpng(&read);
        if (read.png != nullptr)
            png_destroy_read_struct(&read.png, &read.info, nullptr);
    }
    std::fclose(read.file);
    std::free(read.rows);
    if (decoded) {
        picture.pixels = read.pixels;
        picture.failure[0] = '\0';
    } else {
        std::free(read.pixels);
        picture.width = picture.height = 0;
    }
    return decoded;
}
