#pragma once

// Portable stand-ins for the two string helpers the texture cache needs.

// 1 when a and b are equal ignoring the case of the ASCII letters A-Z,
// else 0. Bytes outside A-Z/a-z compare as they are, whatever the locale.
int equalIgnoringAsciiCase(const char* a, const char* b);

// A heap copy of text (free it with std::free), or null when out of memory.
char* copyString(const char* text);
