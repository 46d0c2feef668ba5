/*
 * Compares C strings ignoring the case of ASCII letters only, whatever the locale, and makes heap
 * copies of strings.
 */
#include "render/ascii_strings.h"

#include <cstdlib>
#include <cstring>

static unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int equalIgnoringAsciiCase(const char* a, const char* b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    while (*p != 0 && lowerAscii(*p) == lowerAscii(*q)) {
        ++p;
        ++q;
    }
    // The loop stops at a's NUL or the first mismatch, so "ab" against "abc" compares 0 with 'c'
    // and gives 0.
    return lowerAscii(*p) == lowerAscii(*q) ? 1 : 0;
}

char* copyString(const char* text)
{
    // One byte more than the length, so the copy keeps the NUL.
    std::size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(bytes));
    if (copy != nullptr)
        std::memcpy(copy, text, bytes);
    return copy;
}
