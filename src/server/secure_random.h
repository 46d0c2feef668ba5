#pragma once
#include <cstddef>
#include <string>

// Bytes from the system's secure random source (getrandom), for the deck
// generator of every match, room codes and seat tokens: never a clock,
// never a 32-bit seed. Returns 0 only when the system cannot give them.
int secureRandomBytes(void* out, std::size_t count);

// `length` letters drawn evenly from `letters` (a power-of-two count of
// them up to 256, so that no letter is likelier than another).
std::string secureRandomText(const char* letters, int letterCount, int length);
