#include "render/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Windows has no FIFOs to wait on, and its C library opens in text mode
// unless told otherwise; elsewhere binary is the only mode there is.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif

int isRegularFile(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) ? 1 : 0;
}

static std::FILE* fail(const char** failure, const char* why)
{
    if (failure != nullptr)
        *failure = why;
    return nullptr;
}

std::FILE* openRegularFile(const char* path, const char** failure)
{
    const char* cannotOpen = "the file cannot be opened";
    const char* notRegular = "not a regular file";
    struct stat info;
    if (stat(path, &info) != 0)
        return fail(failure, cannotOpen);
    if (!S_ISREG(info.st_mode))
        return fail(failure, notRegular);
    // O_NONBLOCK changes nothing for the reads of a regular file; it only
    // keeps the open itself from waiting for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_BINARY);
    if (fd < 0)
        return fail(failure, cannotOpen);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return fail(failure, notRegular);
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return fail(failure, cannotOpen);
    }
    return file;
}
