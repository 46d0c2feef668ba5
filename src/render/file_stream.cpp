/*
 * Little-endian byte I/O for FileStream over the FILE handle it owns. Every typed read or write
 * packs or unpacks up to four bytes through the two static helpers below, and the block calls loop
 * over the virtual byte calls. The move operations hand the handle over and null the source, so
 * only one destructor closes it.
 */
#include "render/file_stream.h"

#include <cstdint>

FileStream::FileStream(std::FILE* file) : file(file) {}

FileStream::~FileStream()
{
    if (file != nullptr)
        std::fclose(file);
}

FileStream::FileStream(FileStream&& other) noexcept : file(other.file)
{
    other.file = nullptr;
}

FileStream& FileStream::operator=(FileStream&& other) noexcept
{
    // Without this check a self-move would close the handle and then keep it as its own.
    if (this != &other) {
        if (file != nullptr)
            std::fclose(file);
        file = other.file;
        other.file = nullptr;
    }
    return *this;
}

// Reads up to n bytes as one little-endian number; the bytes that the file
// no longer has stay 0.
static std::uint32_t readLittleEndian(std::FILE* file, int n)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    // fread with element size 1 returns how many bytes actually arrived, so got counts a partial
    // read.
    std::size_t got = file != nullptr ? std::fread(bytes, 1, static_cast<std::size_t>(n), file) : 0;
    for (std::size_t i = got; i < 4; ++i)
        bytes[i] = 0;
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
         | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

static int writeLittleEndian(std::FILE* file, std::uint32_t value, int n)
{
    if (file == nullptr)
        return 0;
    unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24),
    };
    // The n bytes are written as one element, so the result is 1 only when all of them went out;
    // write16(0x1234) writes 34 12.
    return std::fwrite(bytes, static_cast<std::size_t>(n), 1, file) == 1 ? 1 : 0;
}

int FileStream::read8()
{
    return static_cast<std::int8_t>(readLittleEndian(file, 1));
}

int FileStream::read16()
{
    return static_cast<std::int16_t>(readLittleEndian(file, 2));
}

int FileStream::read32()
{
    return static_cast<std::int32_t>(readLittleEndian(file, 4));
}

void FileStream::readBlock(void* buffer, unsigned count)
{
    unsigned char* out = static_cast<unsigned char*>(buffer);
    for (unsigned i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(read8());
}

int FileStream::write8(int value)
{
    // Only the low byte is written: write8(0x1FF) writes FF.
    return writeLittleEndian(file, static_cast<std::uint32_t>(value), 1);
}

int FileStream::write16(int value)
{
    return writeLittleEndian(file, static_cast<std::uint32_t>(value), 2);
}

int FileStream::write32(int value)
{
    return writeLittleEndian(file, static_cast<std::uint32_t>(value), 4);
}

void FileStream::writeBlock(const void* data, unsigned count)
{
    const unsigned char* in = static_cast<const unsigned char*>(data);
    for (unsigned i = 0; i < count; ++i)
        write8(in[i]);
}

int FileStream::tell()
{
    if (file == nullptr)
        return -1;
    return static_cast<int>(std::ftell(file));
}

int FileStream::seek(int offset)
{
    if (file == nullptr)
        return -1;
    return std::fseek(file, offset, SEEK_SET);
}

int FileStream::length()
{
    if (file == nullptr)
        return -1;
    long here = std::ftell(file);
    // The position is taken first so it can be restored after the seek to the end.
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(file);
    // Returns to the caller's position, so later reads carry on from the same place.
    std::fseek(file, here, SEEK_SET);
    return static_cast<int>(end);
}
