/*
 * Fills a buffer from getrandom, looping over short reads and calls interrupted by a signal. It
 * also turns such bytes into text by taking each byte modulo the alphabet's size. Making text
 * aborts the process when no bytes come.
 */
#include "server/secure_random.h"

#include <cerrno>
#include <cstdlib>
#include <sys/random.h>

int secureRandomBytes(void* out, std::size_t count)
{
    unsigned char* at = static_cast<unsigned char*>(out);
    while (count > 0) {
        ssize_t got = getrandom(at, count, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        at += got;
        count -= static_cast<std::size_t>(got);
    }
    return 1;
}

std::string secureRandomText(const char* letters, int letterCount, int length)
{
    std::string text(static_cast<std::size_t>(length), letters[0]);
    unsigned char bytes[64];
    // At most 64 letters, the size of the byte buffer.
    if (length > 64 || !secureRandomBytes(bytes, static_cast<std::size_t>(length)))
        std::abort(); // no secure randomness: nothing here can be made safely
    for (int k = 0; k < length; k++)
        text[k] = letters[bytes[k] % letterCount];
    return text;
}
