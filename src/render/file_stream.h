#pragma once
#include <cstdio>

// Little-endian reads and writes over a FILE the caller opened. The stream
// owns the handle and closes it. Reads past the end give 0 (a partial read
// keeps the bytes it got: one byte 0xFF left makes read16 give 255).
// Without a handle reads and writes give 0, tell and seek -1.
//
// One stream, one handle: a stream cannot be copied (two copies would
// close the file twice). It can be moved; the stream moved from is left
// without a handle.
class FileStream {
public:
    explicit FileStream(std::FILE* file);
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    FileStream(FileStream&& other) noexcept;
    FileStream& operator=(FileStream&& other) noexcept;

    virtual int read8();   // sign-extended: 0xFF gives -1
    virtual int read16();  // sign-extended: 00 80 gives -32768
    virtual int read32();
    // Byte by byte through read8 / write8, so a stream that replaces the
    // byte operations changes these too.
    virtual void readBlock(void* buffer, unsigned count);
    virtual int write8(int value);   // 1 when written, else 0
    virtual int write16(int value);
    virtual int write32(int value);
    virtual void writeBlock(const void* data, unsigned count);
    virtual int tell();
    virtual int seek(int offset);    // from the start; 0 on success

    // Bytes in the whole file, or -1 when unknown. Leaves the position as
    // it was.
    int length();

private:
    std::FILE* file;
};
