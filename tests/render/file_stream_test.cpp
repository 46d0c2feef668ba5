/*
 * Tests FileStream, which wraps a FILE handle. It reads 8-, 16- and 32-bit little-endian values
 * with sign extension, gives zeros past the end, and supports tell, seek and length. It writes the
 * low bytes of values. Its block operations go through overridable byte operations. A null handle
 * does no harm, and a stream can only be moved, closing its file once. fileWith and contentsOf
 * prepare and inspect temporary files.
 */
#include "render/file_stream.h"

#include "png_file.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A temporary file already holding bytes, positioned at its start.
static std::FILE* fileWith(const std::vector<unsigned char>& bytes)
{
    std::FILE* f = std::tmpfile();
    // The write is skipped for an empty vector, so a file with no bytes is still a valid case.
    if (f == nullptr || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()))
        throw std::runtime_error(std::string("cannot write a temporary file: ") + std::strerror(errno));
    // The file is rewound so the first read sees byte 0.
    std::rewind(f);
    return f;
}

static std::vector<unsigned char> contentsOf(std::FILE* f)
{
    // Pending writes are flushed and the file is rewound, so the bytes the stream wrote can be
    // read back through the same handle.
    std::fflush(f);
    std::rewind(f);
    std::vector<unsigned char> bytes;
    for (int c; (c = std::fgetc(f)) != EOF;)
        bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

enum ReadOp { Read8, Read16, Read32 };

struct ReadCase {
    std::vector<unsigned char> bytes;
    ReadOp op;
    int expected;
};

TEST(FileStream, ReadsLittleEndianAndSignExtends)
{
    // Sign extension: 0x80 read as 8 bits is -128, and FE FF read as 16 bits is 0xFFFE, which is
    // -2. In a partial read the missing high bytes are 0, so {0xFF} read as 16 bits is 0x00FF =
    // 255, not -1.
    const ReadCase cases[] = {
        {{0x7F}, Read8, 127},
        {{0x80}, Read8, -128},
        {{0xFF}, Read8, -1},
        {{0xFE, 0xFF}, Read16, -2},
        {{0xFF, 0x7F}, Read16, 32767},
        {{0x00, 0x80}, Read16, -32768},
        {{0x34, 0x12}, Read16, 0x1234},
        {{0x01, 0x00, 0x00, 0x00}, Read32, 1},
        {{0x78, 0x56, 0x34, 0x12}, Read32, 0x12345678},
        {{0xFF, 0xFF, 0xFF, 0xFF}, Read32, -1},
        {{0x00, 0x00, 0x00, 0x80}, Read32, -2147483647 - 1},
        // Past the end: what a partial read got, the missing bytes 0.
        {{}, Read8, 0},
        {{}, Read16, 0},
        {{}, Read32, 0},
        {{0xFF}, Read16, 255},
        {{0xFF, 0xFF, 0xFF}, Read32, 0x00FFFFFF},
    };
    for (const ReadCase& c : cases) {
        FileStream stream(fileWith(c.bytes));
        int value = c.op == Read8 ? stream.read8() : c.op == Read16 ? stream.read16() : stream.read32();
        EXPECT_EQ(value, c.expected) << "op " << c.op << ", " << c.bytes.size() << " bytes";
    }
}

TEST(FileStream, EveryReadAtTheEndGivesZero)
{
    FileStream stream(fileWith({0x12, 0x34}));
    // This consumes both bytes; every later read finds nothing and must give 0, again and again.
    EXPECT_EQ(stream.read16(), 0x3412);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stream.read8(), 0);
        EXPECT_EQ(stream.read16(), 0);
        EXPECT_EQ(stream.read32(), 0);
    }
    unsigned char block[3] = {9, 9, 9};
    stream.readBlock(block, 3);
    // A block read past the end overwrites the buffer with zeros.
    EXPECT_EQ(block[0] | block[1] | block[2], 0);
}

TEST(FileStream, TellAndSeekReplayTheSameValues)
{
    FileStream stream(fileWith({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(stream.read8(), 1);
    // One byte has been read, so tell is 1; a 16-bit plus a 32-bit read then moves it on to 1 + 2
    // + 4 = 7.
    int mark = stream.tell();
    EXPECT_EQ(mark, 1);
    int first16 = stream.read16();
    int first32 = stream.read32();
    EXPECT_EQ(stream.tell(), 7);
    // seek reports 0 on success.
    EXPECT_EQ(stream.seek(mark), 0);
    EXPECT_EQ(stream.tell(), mark);
    EXPECT_EQ(stream.read16(), first16);
    EXPECT_EQ(stream.read32(), first32);
    EXPECT_EQ(stream.length(), 10);
    EXPECT_EQ(stream.tell(), 7) << "length() keeps the position";
}

TEST(FileStream, ReadBlockOfZeroBytesLeavesTheBufferAlone)
{
    FileStream stream(fileWith({0xAA, 0xBB}));
    unsigned char buffer[2] = {1, 2};
    // A block of zero bytes neither writes to the buffer nor moves the position.
    stream.readBlock(buffer, 0);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(stream.tell(), 0);
    stream.readBlock(buffer, 2);
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(buffer[1], 0xBB);
}

TEST(FileStream, WritesLittleEndianLowBytes)
{
    std::FILE* f = std::tmpfile();
    FileStream stream(f);
    // Each write reports 1 on success.
    EXPECT_EQ(stream.write16(0x1234), 1);
    EXPECT_EQ(stream.write8(0x1FF), 1);
    EXPECT_EQ(stream.write32(-2), 1);
    EXPECT_EQ(stream.write16(0xABCDEF), 1);
    const unsigned char block[] = {0x00, 0x80, 0xFF};
    stream.writeBlock(block, 3);
    stream.writeBlock(block, 0);
    // 0x1FF keeps only FF. -2 as 32 bits is FE FF FF FF. 0xABCDEF as 16 bits drops the AB, giving
    // EF CD. The empty writeBlock adds nothing.
    std::vector<unsigned char> expected = {0x34, 0x12, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0x00, 0x80, 0xFF};
    EXPECT_EQ(contentsOf(f), expected);
}

TEST(FileStream, WriteToAReadOnlyFileReportsZero)
{
    ScratchDir dir;
    std::string path = dir.path + "/ro.bin";
    ASSERT_TRUE(writeBytes(path, {1}));
    // The file is opened with "rb", so every write fails and reports 0.
    FileStream stream(std::fopen(path.c_str(), "rb"));
    EXPECT_EQ(stream.write8(1), 0);
    EXPECT_EQ(stream.write16(1), 0);
    EXPECT_EQ(stream.write32(1), 0);
}

// A stream whose byte operations are replaced: the block operations must
// go through them, one byte at a time.
struct XorStream : FileStream {
    using FileStream::FileStream;
    // FileStream's byte operations are virtual; these overrides XOR each byte with 0x5A.
    int read8() override { return FileStream::read8() ^ 0x5A; }
    int write8(int value) override
    {
        // Counts byte writes, to show that writeBlock makes one call per byte.
        ++bytesWritten;
        return FileStream::write8(value ^ 0x5A);
    }
    int bytesWritten = 0;
};

TEST(FileStream, BlocksGoThroughTheByteOperations)
{
    std::FILE* f = std::tmpfile();
    XorStream stream(f);
    const unsigned char data[] = {0x00, 0x5A, 0xFF};
    stream.writeBlock(data, 3);
    EXPECT_EQ(stream.bytesWritten, 3);
    // Each byte is XORed on the way out (0x00 becomes 0x5A, 0xFF becomes 0xA5) and XORed again on
    // the way back in, which restores the original data.
    EXPECT_EQ(contentsOf(f), (std::vector<unsigned char>{0x5A, 0x00, 0xA5}));

    stream.seek(0);
    unsigned char back[3] = {};
    stream.readBlock(back, 3);
    EXPECT_EQ(back[0], 0x00);
    EXPECT_EQ(back[1], 0x5A);
    EXPECT_EQ(back[2], 0xFF);
}

TEST(FileStream, WithoutAHandleEverythingIsHarmless)
{
    // Without a handle, reads give 0 and fill blocks with 0, writes report 0, and tell, seek and
    // length report -1.
    FileStream stream(nullptr);
    EXPECT_EQ(stream.read8(), 0);
    EXPECT_EQ(stream.read16(), 0);
    EXPECT_EQ(stream.read32(), 0);
    unsigned char block[2] = {7, 7};
    stream.readBlock(block, 2);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(stream.write8(1), 0);
    EXPECT_EQ(stream.write16(1), 0);
    EXPECT_EQ(stream.write32(1), 0);
    stream.writeBlock(block, 2);
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_EQ(stream.seek(0), -1);
    EXPECT_EQ(stream.length(), -1);
}

// One stream, one handle: a copy would close the file a second time.
static_assert(!std::is_copy_constructible_v<FileStream> && !std::is_copy_assignable_v<FileStream>,
              "a FileStream must not be copied");

static bool isOpen(int fd)
{
    // F_GETFD fails with -1 on a descriptor that is not open.
    return fcntl(fd, F_GETFD) != -1;
}

TEST(FileStream, MovingHandsTheFileOnAndClosesItOnce)
{
    std::FILE* f = fileWith({1, 2, 3});
    std::FILE* g = fileWith({9});
    int fd = fileno(f), gd = fileno(g);
    {
        FileStream first(f);
        EXPECT_EQ(first.read8(), 1);
        // The moved-to stream takes over both the handle and its position; the moved-from stream
        // is left without a handle.
        FileStream second(std::move(first));
        EXPECT_EQ(second.read8(), 2) << "the position goes with the handle";
        EXPECT_EQ(first.read8(), 0) << "the stream moved from holds no handle";
        EXPECT_EQ(first.tell(), -1);

        FileStream third(g);
        // Move assignment first closes the handle `third` already held (g), then takes over f.
        third = std::move(second);
        EXPECT_FALSE(isOpen(gd)) << "the handle it held is closed";
        EXPECT_EQ(third.read8(), 3);
        EXPECT_TRUE(isOpen(fd));
    }
    // Only `third` still held f, so f's descriptor is closed once, when the scope ends.
    EXPECT_FALSE(isOpen(fd)) << "closed by the last holder";
}
