#pragma once
#include <cstdio>

// Little-endian reads and writes over a FILE the caller opened. The stream
// owns the handle and closes it. Reads past the end give 0.
class FileStream {
public:
    explicit FileStream(std::FILE* file);
    virtual ~FileStream();

    virtual int read8();
    virtual int read16();
    virtual int read32();
    virtual void readBlock(void* buffer, unsigned count);
    virtual int write8(int value);
    virtual int write16(int value);
    virtual int write32(int value);
    virtual void writeBlock(const void* data, unsigned count);
    virtual int tell();
    virtual int seek(int offset);

private:
    std::FILE* file;
};
